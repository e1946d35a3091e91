#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/LogView.h"

#include "support/TestWait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TRowsView : public TLogView {
public:
    QObject *Context() override { return nullptr; }
    void AppendRow(const QString &text) override { Rows << text; }
    QStringList Rows;
};

class LanguageManagerTest : public ::testing::Test {
protected:
    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile file(FDir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void Scan() { Lang().Create(FDir.path()); }
    void TearDown() override { Lang().Create(FDir.path() + QStringLiteral("/none")); }

    QTemporaryDir FDir;
};

TEST_F(LanguageManagerTest, LookUpRules)
{
    Write(QStringLiteral("a.lng"), "language=Test\n"
                                   "x=a=b\n"
                                   "hmSelect=first\r\n"
                                   "Select=second\n"
                                   "spaced= value with blanks \n"
                                   "Dup=one\n"
                                   "Dup=two\n");
    Scan();
    // Nothing is selected after the scan: defaults everywhere.
    EXPECT_EQ(Lang().Get(QStringLiteral("x"), QStringLiteral("def")), QStringLiteral("def"));
    ASSERT_EQ(Lang().FileList(), QStringList{QStringLiteral("Test")});
    Lang().LoadLanguage(0);
    const struct {
        const char *key;
        const char *value;
    } cases[] = {
        {"x", "a=b"},                    // everything after the first "="
        {"Select", "first"},             // the key may stand anywhere in a line
        {"hmSelect", "first"},
        {"spaced", " value with blanks "},
        {"Dup", "one"},                  // the first matching line wins
        {"select", "default"},           // keys are case-sensitive
        {"missing", "default"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Lang().Get(QLatin1String(c.key), QStringLiteral("default")), QString::fromUtf8(c.value))
            << c.key;
}

TEST_F(LanguageManagerTest, DisplayNamesEncodingsAndBadFiles)
{
    Write(QStringLiteral("1-plain.lng"), "language=Plain\nk=обычный\n");
    Write(QStringLiteral("2-bom8.lng"), "\xEF\xBB\xBFlanguage=Bom8\nk=с меткой\n");
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QStringLiteral("language=Wide\nk=широкий\n");
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    Write(QStringLiteral("3-utf16.lng"), utf16);
    Write(QStringLiteral("4-noname.lng"), "k=без имени\n");
    Write(QStringLiteral("5-broken.lng"), "language=Broken\nk=\xFF\xFE\xC3\n");
    Write(QStringLiteral("notes.txt"), "language=NotALanguage\n");

    Log().Stop();
    TRowsView view;
    Log().Create(&view);
    Scan();
    Log().Flush();
    Log().Stop();

    EXPECT_EQ(Lang().FileList(), (QStringList{QStringLiteral("Plain"), QStringLiteral("Bom8"),
                                              QStringLiteral("Wide"), QStringLiteral("Русский")}));
    ASSERT_EQ(view.Rows.size(), 1);
    EXPECT_TRUE(view.Rows[0].contains(QStringLiteral("5-broken.lng"))) << view.Rows[0].toStdString();

    const struct {
        const char *name;
        const char *value;
    } cases[] = {{"Plain", "обычный"}, {"Bom8", "с меткой"}, {"Wide", "широкий"}, {"Русский", "без имени"}};
    for (const auto &c : cases) {
        const int index = int(Lang().FileList().indexOf(QString::fromUtf8(c.name)));
        ASSERT_GE(index, 0) << c.name;
        Lang().LoadLanguage(index);
        EXPECT_EQ(Lang().Get(QStringLiteral("k"), QString()), QString::fromUtf8(c.value)) << c.name;
    }
}

TEST_F(LanguageManagerTest, AFileThatCannotBeReadStopsTheScan)
{
    // A link to nowhere cannot be opened, whoever runs the test.
    ASSERT_TRUE(QFile::link(FDir.filePath(QStringLiteral("gone")), FDir.filePath(QStringLiteral("dangling.lng"))));
    EXPECT_THROW(Scan(), std::runtime_error);
}

// The English file shipped with the program translates every key the
// program looks up with a literal key: through Tr, through a helper that
// takes a key and its default, or from a table of keys and Russian defaults.
TEST(LanguageFiles, EnglishCoversEveryKeyInTheSources)
{
    const QStringList english =
        TLanguageManager::ReadLines(QStringLiteral(NIVAR_SOURCE_DIR "/resources/language/English.lng"));
    QSet<QString> translated;
    for (const QString &line : english)
        if (line.contains(u'='))
            translated.insert(line.section(u'=', 0, 0));
    EXPECT_TRUE(translated.contains(QStringLiteral("language")));

    const QRegularExpression lookUp(QStringLiteral("\\bTr\\(\\s*\"([A-Za-z0-9_]+)\"|"
                                                   "\"([a-z]{2,4}[A-Z][A-Za-z0-9_]*)\",\\s*QStringLiteral\\(|"
                                                   "\"([a-z]{2,4}[A-Z][A-Za-z0-9_]*)\",\\s*\"[^\"]*[\\x{0400}-\\x{04FF}]"));
    QStringList missing;
    QDirIterator it(QStringLiteral(NIVAR_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(file.readAll());
        for (auto m = lookUp.globalMatch(source); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            const QString key = match.captured(match.lastCapturedIndex());
            if (!translated.contains(key))
                missing << key + QStringLiteral(" (") + it.fileName() + u')';
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

} // namespace
