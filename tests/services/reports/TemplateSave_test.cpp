// The designer's save handler: where a template goes and how a new one is
// recorded among the templates of its family.

#include "ReportFixture.h"

#include "reports/Report.h"
#include "reports/ReportFolders.h"
#include "services/reports/TemplateSave.h"

#include "ReportTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

class TemplateSave : public TReportFixture {
protected:
    void TearDown() override
    {
        for (const QString &file : FWritten)
            QFile::remove(TemplatePath(file));
    }
    // The rows of a file: how many, their name and family.
    QString Rows(const QString &path)
    {
        TSelect q(Db(), QStringLiteral("SELECT COUNT(*), MAX(NAME), MAX(REPORTTYPE) FROM REPORTS WHERE PATH=?"), {path});
        return QStringList{q->Fields(0).AsString(), q->Fields(1).AsTrimmed(), q->Fields(2).AsString()}.join(u':');
    }
    // A report of one memo, edited in the designer, named fileName.
    TReport Edited(const QString &fileName)
    {
        TReport report;
        const QString source = FOut.File("source.fr3");
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write(Template(Band("TfrxReportTitle", "T", 0, 40, Memo("M1", 0, 0, 200, 20, "Шапка"))));
        file.close();
        report.LoadFromFile(source);
        report.FileName = fileName;
        return report;
    }

    QStringList FWritten;
    TTempDir FOut;
};

TEST_F(TemplateSave, ANewTemplateIsNamedByTheUserAndRecorded)
{
    const QString own = QStringLiteral("own-%1.fr3").arg(QCoreApplication::applicationPid());
    FWritten << QStringLiteral("a_b_c.fr3") << QStringLiteral("O'Brien.fr3") << own;
    QDir().mkpath(TemplatesDir());
    QFile(TemplatePath(own)).open(QIODevice::WriteOnly);
    const struct {
        const char *what;
        QString fileName;   // the report's before saving
        bool saveAs;
        QString typed;      // the answer to "Введите название отчета"; null: never asked
        QString saved;      // the file in the templates folder; empty: nothing saved
    } cases[] = {
        {"new", "", false, "a/b.c", "a_b_c.fr3"},
        {"cancelled", "", false, "", ""},
        {"quoted", "", true, "O'Brien", "O'Brien.fr3"},
        {"edited", TemplatePath(own), false, QString(), own},
        {"from elsewhere", FOut.File("elsewhere.fr3"), false, "a/b.c", "a_b_c.fr3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TReport report = Edited(c.fileName);
        bool asked = false;
        TDesignTarget target{&Db(), 2, [&] {
                                 asked = true;
                                 return c.typed;
                             }};
        EXPECT_EQ(frxDesigner1SaveReport(report, c.saveAs, target), !c.saved.isEmpty());
        EXPECT_EQ(asked, !c.typed.isNull());
        if (c.saved.isEmpty())
            continue;
        EXPECT_EQ(report.FileName, TemplatePath(c.saved));
        TReport again;
        EXPECT_TRUE(again.LoadFromFile(TemplatePath(c.saved)));
    }
    EXPECT_EQ(Rows("a_b_c.fr3"), "1:a/b.c:2");
    EXPECT_EQ(Rows("O'Brien.fr3"), "1:O'Brien:2");
    EXPECT_EQ(Rows(own), "0::");
    EXPECT_FALSE(QFile::exists(FOut.File("elsewhere.fr3")));
    EXPECT_TRUE(FLog.Contains("Сохранение отчета."));
}

} // namespace
