#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

// Texts by key. Every text of the program has a key and a Russian default;
// a language file ("*.lng" in the language folder, lines key=value) may
// replace it. Until a language is selected every look-up answers its default.
class TLanguageManager {
public:
    static TLanguageManager &Instance();

    // Lists the language files of langPath (by default the "language" folder
    // beside the executable). A file that cannot be opened throws
    // std::runtime_error; a file that is not valid text in its encoding is
    // skipped with a log line.
    void Create();
    void Create(const QString &folder);

    // The value of the first line of the selected file that contains key
    // followed by "=", or def.
    QString Get(const QString &key, const QString &def) const;

    // Makes the lines of found file `index` the selected ones.
    void LoadLanguage(int index);

    const QStringList &FileList() const { return FFileList; }
    const QStringList &PathList() const { return FPathList; }
    const QString &LangPath() const { return langPath; }

    // Reads a language file as lines: UTF-8 or UTF-16 as its byte-order mark
    // says, UTF-8 without one. Throws std::runtime_error when the file cannot
    // be read, std::invalid_argument when its bytes are invalid text.
    static QStringList ReadLines(const QString &path);

private:
    TLanguageManager() = default;

    QString langPath;
    // Replaced as a whole, so a look-up on another thread never sees a half
    // filled list.
    std::shared_ptr<const QStringList> FMainLangFile = std::make_shared<QStringList>();
    mutable QMutex FLinesLock;
    QStringList FFileList;
    QStringList FPathList;
};

// The global language manager.
inline TLanguageManager &Lang() { return TLanguageManager::Instance(); }

// Shorthand for a looked-up text: a literal key and its Russian default.
inline QString Tr(const char *key, const QString &def)
{
    return Lang().Get(QString::fromLatin1(key), def);
}

// The code of the selected language ("ru", "en"): it picks Qt's own
// translations (standard buttons, file and colour dialogs), the calendars'
// month names and the folder of the help pages.
inline QString InterfaceLanguageCode()
{
    return Tr("lmLanguageCode", QStringLiteral("ru"));
}
