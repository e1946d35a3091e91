#include "reports/ReportFolders.h"

#include "core/AppPaths.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportFolders, TemplateNamesStayInsideTheTemplatesFolder)
{
    const QString rep = AppFile(QStringLiteral("rep"));
    const struct {
        const char *Name;
        QString Expected;
    } cases[] = {
        {"glt2k1.fr3", rep + QStringLiteral("/glt2k1.fr3")},
        {" kordamir.fr3 ", rep + QStringLiteral("/kordamir.fr3")},
        {"sub/x.fr3", rep + QStringLiteral("/sub/x.fr3")},
        {"sub/../x.fr3", rep + QStringLiteral("/x.fr3")},
        {"../HMETER.HDB", QString()},
        {"sub/../../x.fr3", QString()},
        {"/etc/passwd", QString()},
        {"..\\x.fr3", QString()},
        {"C:x.fr3", QString()},
        {"", QString()},
        {".", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TemplatePath(QString::fromUtf8(c.Name)), c.Expected);
    }
}

TEST(ReportFolders, ATypedNameBecomesASafeFileName)
{
    EXPECT_EQ(SanitizeReportName(QStringLiteral("a/b.c")), QStringLiteral("a_b_c.fr3"));
    EXPECT_EQ(SanitizeReportName(QStringLiteral("\\/:*.?\"<>|")), QStringLiteral("__________.fr3"));
    EXPECT_EQ(SanitizeReportName(QStringLiteral("Отчет ТСО №1")), QStringLiteral("Отчет ТСО №1.fr3"));
    EXPECT_TRUE(TemplatePath(SanitizeReportName(QStringLiteral("../../etc/x"))).startsWith(AppFile(QStringLiteral("rep/"))));
}

} // namespace
