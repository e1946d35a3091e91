#include "core/LanguageManager.h"

#include "core/AppPaths.h"
#include "core/LogThread.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <stdexcept>

namespace {

const QString kLanguageKey = QStringLiteral("language");

// The display name of a language file: its "language" entry, or "Русский".
QString DisplayName(const QStringList &lines)
{
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq) == kLanguageKey)
            return line.mid(eq + 1);
    }
    return QStringLiteral("Русский");
}

} // namespace

TLanguageManager &TLanguageManager::Instance()
{
    static TLanguageManager instance;
    return instance;
}

void TLanguageManager::Create()
{
    Create(AppFile(QStringLiteral("language")));
}

void TLanguageManager::Create(const QString &folder)
{
    langPath = QDir(folder).absolutePath() + u'/';
    FFileList.clear();
    FPathList.clear();
    const QDir dir(langPath);
    const QStringList names = dir.entryList({QStringLiteral("*.lng")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        QStringList lines;
        try {
            lines = ReadLines(path);
        } catch (const std::invalid_argument &e) {
            Log().Add(QString::fromStdString(e.what()));
            continue;
        }
        FFileList.append(DisplayName(lines));
        FPathList.append(path);
    }
    QMutexLocker lock(&FLinesLock);
    FMainLangFile = std::make_shared<QStringList>();
}

QString TLanguageManager::Get(const QString &key, const QString &def) const
{
    std::shared_ptr<const QStringList> lines;
    {
        QMutexLocker lock(&FLinesLock);
        lines = FMainLangFile;
    }
    if (lines->isEmpty())
        return def;
    const QString entry = key + u'=';
    for (const QString &line : *lines) {
        const qsizetype at = line.indexOf(entry);
        if (at >= 0)
            return line.mid(at + entry.size());
    }
    return def;
}

void TLanguageManager::LoadLanguage(int index)
{
    auto lines = std::make_shared<const QStringList>(ReadLines(FPathList.at(index)));
    QMutexLocker lock(&FLinesLock);
    FMainLangFile = std::move(lines);
}

QStringList TLanguageManager::ReadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Не удалось прочитать языковой файл %1: %2")
                                     .arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    const auto bom = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(bom.value_or(QStringConverter::Utf8));
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw std::invalid_argument(QStringLiteral("Языковой файл %1 пропущен: недопустимые символы")
                                        .arg(path).toStdString());
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}
