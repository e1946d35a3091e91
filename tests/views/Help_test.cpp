#include "core/LanguageManager.h"
#include "views/ViewHelp.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kHelp = QStringLiteral(NIVAR_SOURCE_DIR "/resources/help");

QString Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every link between the help pages leads to a page of the same language,
// and to an anchor that page has; both languages have the same pages.
TEST(Help, EveryLinkLeadsToAPageAndAnchorThatExist)
{
    const QStringList languages = QDir(kHelp).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(languages, (QStringList{QStringLiteral("en"), QStringLiteral("ru")}));
    const QStringList pages = QDir(kHelp + QStringLiteral("/ru")).entryList({QStringLiteral("*.html")});
    EXPECT_EQ(QDir(kHelp + QStringLiteral("/en")).entryList({QStringLiteral("*.html")}), pages);
    const QRegularExpression link(QStringLiteral("href=\"([^\"#:]*)(?:#([^\"]*))?\""));
    for (const QString &language : languages)
        for (const QString &page : pages) {
            const QString from = language + u'/' + page;
            for (auto m = link.globalMatch(Read(kHelp + u'/' + from)); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                const QString target = QDir(kHelp + u'/' + language).filePath(match.captured(1).isEmpty() ? page : match.captured(1));
                ASSERT_TRUE(QFile::exists(target)) << from.toStdString() << " -> " << target.toStdString();
                if (!match.captured(2).isEmpty()) {
                    EXPECT_TRUE(Read(target).contains(QStringLiteral("id=\"%1\"").arg(match.captured(2))))
                        << from.toStdString() << " -> #" << match.captured(2).toStdString();
                }
            }
        }
}

// The pages the windows open with F1, in the interface language, or in
// Russian for a language without help of its own.
TEST(Help, PagesComeInTheInterfaceLanguageOrInRussian)
{
    QTemporaryDir dir;
    for (const auto &[name, text] : {std::pair{"en.lng", "language=English\nlmLanguageCode=en\n"},
                                     {"xx.lng", "language=Xx\nlmLanguageCode=xx\n"}}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    Lang().Create(dir.path());
    const QStringList opened{QStringLiteral("index.html"), QStringLiteral("main-window.html"),
                             QStringLiteral("settings.html"), QStringLiteral("meter-view.html#columns")};
    for (const auto &[language, folder] : {std::pair{"English", "/help/en/"}, {"Xx", "/help/ru/"}}) {
        Lang().LoadLanguage(int(Lang().FileList().indexOf(QLatin1String(language))));
        for (const QString &page : opened) {
            const QString file = HelpFile(page);
            EXPECT_TRUE(file.endsWith(QLatin1String(folder) + page.section(u'#', 0, 0))) << file.toStdString();
            EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        }
    }
    EXPECT_TRUE(HelpFile(QStringLiteral("no-such-page.html")).isEmpty());
    Lang().Create(dir.path() + QStringLiteral("/none"));   // no language selected, as before
}

} // namespace
