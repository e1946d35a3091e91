// The shipped templates through real report runs on a database filled by
// reading the simulated GLT-2: every field a template names gets a value,
// and nivar-report makes the same reports without a window.

#include "SimulatedMeter.h"

#include "reports/ReportFolders.h"
#include "services/reports/Reports.h"
#include "services/reports/SubscriberCards.h"

#include "ReportTestSupport.h"
#include "support/ReadingTest.h"
#include "support/TestLog.h"

#include <QProcess>
#include <QRegularExpression>

#include <functional>

namespace {

// A month of days and two days of hours, up to 31 March 14:23.
const QStringList kArchives{"--now", "2024-03-31 14:23", "--days", "40", "--hours", "40"};

class ShippedTemplates : public TReadingTest {
protected:
    void SetUp() override
    {
        Settings(1 | 2 | 4 | 8 | 16);
        FMeter = ReadSimulatedGlt2(FFile, kArchives);
        ASSERT_TRUE(FMeter);
    }
    TCounterDB &Db() { return FFile.Db(); }
    qint64 ReportId(const QString &path)
    {
        return FFile.Value(QStringLiteral("SELECT ID FROM REPORTS WHERE PATH='%1'").arg(path)).toLongLong();
    }

    TTestLog FLog;
    TTestDatabase FFile;
    PCounterData FMeter;
    TTempDir FOut;
};

// A field the engine cannot resolve prints as its brackets; every
// template heads its pages with the period, which ends on 30 March (the
// day before the last archive row).
void ExpectEveryFieldResolved(const QString &text)
{
    static const QRegularExpression unresolved(QStringLiteral("\\[|<(shapka|kanal1|errors)"));
    EXPECT_FALSE(unresolved.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("30.03.2024"))) << text.toStdString();
}

TEST_F(ShippedTemplates, EveryFieldOfEveryTemplateGetsItsValue)
{
    // Each per-meter template and the run that chooses it. The water meter
    // and yearly templates read the yearly data sets as well; the register
    // template is the register's.
    const auto card = [this](const char *file) {
        TForm2Card form2;
        form2.Fields = {"ООО Тепло", "ул. Мира, 21", "", "1.5", "0.5", "3", "Отопление", "ГВС"};
        form2.ReportId = ReportId(file);
        SaveForm2Card(Db(), FMeter->ID, form2);
    };
    const auto zmv1Card = [this](const char *file) {
        Db().UpdateIBQuery(QStringLiteral("DELETE FROM ZMV1INFO;"));
        Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO ZMV1INFO (CID, POTREBITEL_NAME, REPORT_ID) VALUES (?, ?, ?)"),
                                 {qint64(FMeter->ID), QStringLiteral("ООО Тепло"), ReportId(file)});
    };
    const struct {
        const char *file;
        int kind;
        bool hourly;
        std::function<void()> setUp;
        bool glt2k = false;
    } cases[] = {
        // The simulated meter measures T5: the first contour's template is the T5 one.
        {"glt2k1t5.fr3", 0, false, {}},
        {"glt2k1.fr3", 0, false, [&] { Db().UpdateIBQuery(QStringLiteral("DELETE FROM FIELDINFO WHERE NAME='T5';")); }},
        {"glt2k2.fr3", 1, false, {}},
        {"glt2k12.fr3", 2, false, {}},
        {"glt2f2A1.fr3", 3, true, [&] { card("glt2f2A1.fr3"); }},
        {"glt2f2A1r.fr3", 3, false, [&] { card("glt2f2A1r.fr3"); }},
        {"glt2f2A1rA1.fr3", 3, false, [&] { card("glt2f2A1rA1.fr3"); }},
        {"kordamir.fr3", 54, false, [&] { zmv1Card("kordamir.fr3"); }},
        {"lindaval.fr3", 54, true, [&] { zmv1Card("lindaval.fr3"); }},
        {"ornessa.fr3", 54, false, [&] { zmv1Card("ornessa.fr3"); }},
        {"glt2k_1.fr3", 0, false, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        if (c.setUp)
            c.setUp();
        TReportRequest request;
        request.Meter = FMeter;
        request.DataBase = &Db();
        request.Kind = c.kind;
        request.Hourly = c.hourly;
        // The hourly reports cover the two days of hours, the others the month.
        request.From = c.hourly ? QDate(2024, 3, 30) : QDate(2024, 3, 1);
        request.To = QDate(2024, 3, 31);
        request.Mode = rmPdf;
        request.OutFile = FOut.File(QString::fromLatin1(c.file) + ".pdf");
        QString fileName, error;
        TReports module;
        ASSERT_TRUE(c.glt2k ? module.BuildGlt2KReport(request, fileName, &error)
                            : module.BuildCounterReport(request, fileName, &error))
            << error.toStdString();
        EXPECT_EQ(module.TemplateFile(), QString::fromLatin1(c.file));
        ExpectEveryFieldResolved(PdfText(request.OutFile));
    }
}

} // namespace

namespace {

struct TToolRun {
    int Status = -1;
    QStringList Errors;   // the tool's lines on standard error
};

TToolRun RunTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(NIVAR_BIN_DIR "/nivar-report"), arguments);
    TToolRun run;
    if (!tool.waitForFinished(120000))
        return run;
    run.Status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    // Qt's own notes on the machine it runs on are not the tool's words.
    for (const QString &line : QString::fromUtf8(tool.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("QStandardPaths:")))
            run.Errors << line;
    return run;
}

// nivar-report makes the report a view shows, from the database alone, and
// says in one line why it cannot.
TEST_F(ShippedTemplates, TheToolMakesAMetersReportWithoutAWindow)
{
    FFile.Close();
    const QString out = FOut.File("month.pdf");
    const TToolRun made = RunTool({"--database", FFile.Path(), "--meter", "9", "--kind", "0", "--from", "2024-03-01",
                                   "--to", "31.03.2024", "--out", out});
    ASSERT_EQ(made.Status, 0) << made.Errors.join(u'\n').toStdString();
    ExpectEveryFieldResolved(PdfText(out));

    const struct {
        const char *what;
        QStringList arguments;
        const char *said;
    } cases[] = {
        {"unknown meter", {"--meter", "99", "--from", "2024-03-01", "--to", "2024-03-31"}, "99"},
        {"no rows", {"--meter", "9", "--from", "2023-01-01", "--to", "2023-01-31"}, "01.01.2023"},
        {"end before start", {"--meter", "9", "--from", "2024-03-31", "--to", "2024-03-01"}, "01.03.2024"},
        {"unknown kind", {"--meter", "9", "--kind", "12", "--from", "2024-03-01", "--to", "2024-03-31"}, "12"},
        {"no database file",
         {"--database", FOut.File("none.hdb"), "--meter", "9", "--from", "2024-03-01", "--to", "2024-03-31"},
         "none.hdb"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString refused = FOut.File("refused.pdf");
        const TToolRun run = RunTool(QStringList{"--database", FFile.Path(), "--out", refused} + c.arguments);
        EXPECT_EQ(run.Status, 1);
        ASSERT_EQ(run.Errors.size(), 1) << run.Errors.join(u'\n').toStdString();
        EXPECT_TRUE(run.Errors.first().contains(QLatin1String(c.said))) << run.Errors.first().toStdString();
        EXPECT_FALSE(QFile::exists(refused));
    }
}

} // namespace
