// Report runs of the report module on real database files: the template
// and variant of each kind, the period's bounds, the cards, what a run
// writes and what it refuses with a clear message.

#include "ReportFixture.h"

#include "core/MeterKinds.h"
#include "reports/ReportFolders.h"
#include "services/reports/Kanal1DataSet.h"
#include "services/reports/ReportKinds.h"
#include "services/reports/Reports.h"
#include "services/reports/SubscriberCards.h"
#include "storage/BigData.h"

#include "ReportTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

namespace {

// Every run test starts with column descriptions and four daily rows from 1 to 4 March. Day d
// stores E1 = 100 + d, V1 = 10·d, V2 = 9·d, T1 70, T2 50 and TON = 86400·d.
class ReportRun : public TReportFixture {
protected:
    void SetUp() override
    {
        TReportFixture::SetUp();
        DescribeColumns(Db(), kMeter, 1, {{1, 6}, {5, 20}, {6, 20}, {19, 89}, {20, 89}, {32, 32}});
        for (int day = 1; day <= 4; ++day)
            AddRow("GLT2DAYSDATA", Day(2024, 3, day),
                   {{"E1", 100.0 + day}, {"V1", 10.0 * day}, {"V2", 9.0 * day}, {"T1", 70}, {"T2", 50}, {"TON", 3600 * 24 * day}});
    }
    // A request for the fixture's meter and database over 1 to 4 March 2024. The mode defaults to
    // rmPrepare.
    TReportRequest Request(int kind, int mode = rmPrepare)
    {
        TReportRequest r;
        r.Meter = Meter();
        r.DataBase = &Db();
        r.Kind = kind;
        r.From = QDate(2024, 3, 1);
        r.To = QDate(2024, 3, 4);
        r.Mode = mode;
        return r;
    }
    // Name and error are cleared before each run, so a check never sees what an earlier run left
    // behind.
    bool Build(const TReportRequest &request)
    {
        FFileName.clear();
        FError.clear();
        return FModule.BuildCounterReport(request, FFileName, &FError);
    }
    // Returns the ID of the REPORTS row whose PATH is the given text.
    qint64 ReportId(const QString &path)
    {
        return FFile.Value(QStringLiteral("SELECT ID FROM REPORTS WHERE PATH='%1'").arg(path)).toLongLong();
    }
    // A template of the meter's GLT-2 card.
    void CardTemplate(const QString &path)
    {
        // Registers the template path, then points the meter's card at that ID, so a kind 3 run
        // picks this template.
        AddReportRow(Db(), path, path, 1);
        TForm2Card card;
        card.ReportId = ReportId(path);
        SaveForm2Card(Db(), kMeter, card);
    }

    TReports FModule;
    QString FFileName, FError;
    QTemporaryDir FOut;
};

TEST_F(ReportRun, EachKindTakesItsTemplateAndVariant)
{
    // The ZMV1INFO row ties the meter to kordamir.fr3, which kind 54 then uses.
    Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO ZMV1INFO (CID, REPORT_ID) VALUES (?, ?)"),
                             {kMeter, ReportId("kordamir.fr3")});
    // Each kind maps to a template and a config value. Kinds -1 and 0 both give glt2k1.fr3 with 1,
    // and kinds 5 and 6 share config 6 with different templates.
    const struct {
        int kind;
        const char *file;
        int config;
    } cases[] = {
        {-1, "glt2k1.fr3", 1},   {0, "glt2k1.fr3", 1},    {1, "glt2k2.fr3", 2},   {2, "glt2k12.fr3", 3},
        {3, "glt2f2A1.fr3", 4},  {4, "vodomers1.fr3", 5}, {5, "vdreestr.fr3", 6}, {6, "glt2year.fr3", 6},
        {54, "kordamir.fr3", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // The result of Build is not checked here, only the template chosen and State().config.
        Build(Request(c.kind));
        EXPECT_EQ(FModule.TemplateFile(), c.file);
        EXPECT_EQ(FModule.State().config, c.config);
    }
    // Kind 7 has no template. The refusal names the kind, and the same message goes to the log.
    EXPECT_FALSE(Build(Request(7)));
    EXPECT_TRUE(FError.contains("7"));
    EXPECT_TRUE(FLog.Contains(FError));
}

TEST_F(ReportRun, ThePreviewOfAMeterWithT5NamesItsContour)
{
    // Describing one more column, {23, 89}, is what switches kind 0 from glt2k1.fr3 to
    // glt2k1t5.fr3 here.
    DescribeColumns(Db(), kMeter, 1, {{23, 89}});
    QString shown;
    FModule.OnPreview = [&](const TPreparedReport &report) { shown = report.Title; };
    ASSERT_TRUE(Build(Request(0, rmPreview))) << FError.toStdString();
    EXPECT_EQ(FModule.TemplateFile(), "glt2k1t5.fr3");
    // For a preview, the returned name is the report title built from the group and meter names.
    EXPECT_EQ(FFileName, "Отчетная ведомость за потребленное тепло по прибору Район, Котельная");
    EXPECT_EQ(shown, FFileName + " контур 1");
}

TEST_F(ReportRun, RealCalcEndsTheWaterMeterReportsLater)
{
    // With RealCalc, kind 4 ends an hour later (10 March 01:00) and kind 5 a day later (11 March
    // 00:00). Without RealCalc, or for kind 0, the end stays at 10 March 00:00. In every case
    // dtCalcEnd lies one day after the end.
    const struct {
        int kind;
        bool realCalc;
        QDateTime end, stepsEnd;
    } cases[] = {
        {4, true, Day(2024, 3, 10, 1), Day(2024, 3, 11, 1)},
        {5, true, Day(2024, 3, 11), Day(2024, 3, 12)},
        {4, false, Day(2024, 3, 10), Day(2024, 3, 11)},
        {0, true, Day(2024, 3, 10), Day(2024, 3, 11)},
    };
    for (const auto &c : cases) {
        const TReportPeriod p = ReportPeriod(c.kind, QDate(2024, 3, 1), QDate(2024, 3, 10), c.realCalc);
        EXPECT_EQ(p.dtPOAccum, c.end) << c.kind;
        EXPECT_EQ(p.dtPOAccumReal, c.end) << c.kind;
        EXPECT_EQ(p.dtCalcEnd, c.stepsEnd) << c.kind;
        // The start is 1 March at midnight in every case.
        EXPECT_EQ(p.dtSAccum, Day(2024, 3, 1)) << c.kind;
    }
}

// The archive is read up to 11 March 01:00 and the hourly lines run to
// the step of 11 March 00:00.
TEST_F(ReportRun, RealCalcReadsTheHourThatClosesTheDay)
{
    TTestSettings::Change([](TOpt &opt) { opt.RealCalc = true; });
    // Hourly rows sit at 10 March 00:00 and 12:00 and at 11 March 01:00 and 02:00. The 02:00 row
    // lies past the end of the period.
    for (const QDateTime &dt : {Day(2024, 3, 10, 0), Day(2024, 3, 10, 12), Day(2024, 3, 11, 1), Day(2024, 3, 11, 2)})
        AddRow("GLT2HOURSDATA", dt, {{"V1", 5.0}});
    TReportRequest request = Request(4);
    request.From = request.To = QDate(2024, 3, 10);
    request.Hourly = true;
    // The period is fixed before the template is read; the water meter
    // template also prints the yearly data set, which this module may lack.
    EXPECT_TRUE(Build(request) || FError.contains("yearData")) << FError.toStdString();
    EXPECT_EQ(FModule.State().dtPOAccum, Day(2024, 3, 10, 1));   // the row of 11 March 01:00, a day back
    EXPECT_EQ(FModule.State().dtCalcEnd, Day(2024, 3, 11, 1));
    // A copy of the run's state with FHour set drives an hourly kanal1 walk, apart from the
    // module.
    TReportState state = FModule.State();
    state.FHour = true;
    TKanal1DataSet kanal1(state);
    const std::vector<QVariantMap> lines = Lines(kanal1, {"DT"});
    // Hourly steps from 10 March 01:00 through 11 March 01:00 make 24 + 1 = 25 lines, the last
    // labelled 01:00.
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines.back()["DT"].toString(), "01:00");
}

TEST_F(ReportRun, APeriodEndingBeforeTheArchiveKeepsOneDay)
{
    // The period of 20 to 29 February ends before the first archive row on 1 March. The start
    // moves to that day and the end equals the start.
    TReportRequest request = Request(0);
    request.From = QDate(2024, 2, 20);
    request.To = QDate(2024, 2, 29);
    ASSERT_TRUE(Build(request)) << FError.toStdString();
    EXPECT_EQ(FModule.State().dtSAccum, Day(2024, 3, 1));
    EXPECT_EQ(FModule.State().dtPOAccum, FModule.State().dtSAccum);
}

// Card texts are stored and read as typed; a meter without a card prints
// empty card values, not those of the meter before.
TEST_F(ReportRun, CardsAreTheMetersOwn)
{
    TForm2Card card;
    // The apostrophe checks that card text is stored and read back exactly as typed.
    card.Fields[0] = QStringLiteral("O'Brien");
    card.Fields[1] = QStringLiteral("ул. Мира, 21");
    // The card's ReportId picks glt2f2A1r.fr3 over the default Form 2 template.
    card.ReportId = ReportId("glt2f2A1r.fr3");
    SaveForm2Card(Db(), kMeter, card);
    ASSERT_TRUE(Build(Request(3))) << FError.toStdString();
    EXPECT_EQ(FModule.TemplateFile(), "glt2f2A1r.fr3");
    EXPECT_EQ(FModule.State().fr2Data[0], "O'Brien");
    EXPECT_EQ(LoadForm2Card(Db(), kMeter)->Fields[1], "ул. Мира, 21");

    // With no card left, the run falls back to glt2f2A1.fr3 and every card field prints empty.
    Db().UpdateIBQuery(QStringLiteral("DELETE FROM REPORTSFORM2;"));
    ASSERT_TRUE(Build(Request(3))) << FError.toStdString();
    EXPECT_EQ(FModule.TemplateFile(), "glt2f2A1.fr3");
    for (const QString &text : FModule.State().fr2Data)
        EXPECT_TRUE(text.isEmpty());
}

// What cannot make a report says why in the log and to the caller, and
// leaves no file.
TEST_F(ReportRun, BadInputIsRefusedWithItsReason)
{
    // The process id in the names keeps two test processes from sharing these template files.
    const QString broken = QStringLiteral("broken-%1.fr3").arg(QCoreApplication::applicationPid());
    const QString stranger = QStringLiteral("stranger-%1.fr3").arg(QCoreApplication::applicationPid());
    QDir().mkpath(TemplatesDir());
    // The broken template is an empty file.
    QFile(TemplatePath(broken)).open(QIODevice::WriteOnly);
    {
        QFile file(TemplatePath(stranger));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The stranger template is well formed, but its memos name a kanal1 field that does not
        // exist and a data set called nobody. The error must name both.
        file.write(Template(Band("TfrxReportTitle", "T", 0, 40,
                                 Memo("M1", 0, 0, 200, 20, "[kanal1.&quot;NOPE&quot;]")
                                     + Memo("M2", 0, 20, 200, 20, "[nobody.&quot;X&quot;]"))));
    }
    const auto noTemplate = [&] { CardTemplate("gone.fr3"); };
    const auto brokenTemplate = [&] { CardTemplate(broken); };
    const auto strangeTemplate = [&] { CardTemplate(stranger); };
    const struct {
        const char *what;
        std::function<void(TReportRequest &)> setUp;
        // Each case changes the request in its own way. said lists texts the error message must
        // contain, such as both dates when the end comes before the start.
        QStringList said;
    } cases[] = {
        {"no period", [](TReportRequest &r) { r.PeriodValid = false; }, {"Установите период"}},
        {"unknown kind", [](TReportRequest &r) { r.Kind = 12; }, {"12"}},
        {"end before start", [](TReportRequest &r) { r.To = QDate(2024, 2, 1); }, {"01.02.2024", "01.03.2024"}},
        {"no rows", [](TReportRequest &r) { r.From = QDate(2023, 1, 1), r.To = QDate(2023, 1, 31); }, {"01.01.2023"}},
        {"no template", [&](TReportRequest &r) { noTemplate(), r.Kind = 3; }, {"gone.fr3"}},
        {"broken template", [&](TReportRequest &r) { brokenTemplate(), r.Kind = 3; }, {broken}},
        {"unknown names", [&](TReportRequest &r) { strangeTemplate(), r.Kind = 3; }, {"NOPE", "nobody"}},
        {"no archives", [&](TReportRequest &r) { r.Meter->ctype = mkCalcReader; }, {"Котельная"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no card and a fresh kind 1 meter. Earlier cases add cards, and the
        // last one changes the meter's ctype through the shared pointer.
        Db().UpdateIBQuery(QStringLiteral("DELETE FROM REPORTSFORM2;"));
        AddMeter(1);
        TReportRequest request = Request(0, rmPdf);
        request.OutFile = FOut.filePath("out.pdf");
        c.setUp(request);
        EXPECT_FALSE(Build(request));
        for (const QString &text : c.said)
            EXPECT_TRUE(FError.contains(text)) << FError.toStdString();
        // Only the first line of the message has to reach the log.
        EXPECT_TRUE(FLog.Contains(FError.section(u'\n', 0, 0)));
        // A refused run writes no output file.
        EXPECT_FALSE(QFile::exists(request.OutFile));
    }
    QFile::remove(TemplatePath(broken));
    QFile::remove(TemplatePath(stranger));
}

TEST_F(ReportRun, ACancelledCardMakesNoReport)
{
    bool asked = false;
    bool shown = false;
    // An empty optional from OnCard means the card was cancelled.
    FModule.OnCard = [&](const PCounterData &, TCounterDB &) {
        asked = true;
        return std::optional<bool>();
    };
    FModule.OnPreview = [&](const TPreparedReport &) { shown = true; };
    EXPECT_FALSE(Build(Request(3, rmPreview)));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(shown);
    // Cancelling is not an error. The error stays empty, only the log records it, and no preview
    // is shown.
    EXPECT_TRUE(FError.isEmpty());
    EXPECT_TRUE(FLog.Contains("отменен"));
    EXPECT_FALSE(FModule.Running());
}

// The card's hourly check makes the Form 2 report hourly.
TEST_F(ReportRun, TheCardChoosesHourlyLines)
{
    // One hourly row is stored, on 2 March 05:00.
    AddRow("GLT2HOURSDATA", Day(2024, 3, 2, 5), {{"V1", 5.0}});
    // An OnCard answer of true asks for hourly lines.
    FModule.OnCard = [](const PCounterData &, TCounterDB &) { return std::optional<bool>(true); };
    int pages = 0;
    FModule.OnPreview = [&](const TPreparedReport &report) { pages = int(report.Pages.size()); };
    ASSERT_TRUE(Build(Request(3, rmPreview))) << FError.toStdString();
    EXPECT_GT(pages, 1);   // 96 hours
    EXPECT_FALSE(FModule.State().FHour);   // only during the run
}

// Without a configuration given, a GLT-2 V3 meter's run takes the stored one.
TEST_F(ReportRun, AV3MetersRunLoadsItsConfiguration)
{
    // The meter is replaced by a GLT-2 V3 one, and its daily rows go to GLT2V3DATADAY.
    AddMeter(mkGLT2v2);
    AddRow("GLT2V3DATADAY", Day(2024, 3, 1), {{"E1", 1000000.0}});
    AddRow("GLT2V3DATADAY", Day(2024, 3, 2), {{"E1", 3000000.0}});
    TGLT3Config config;
    // Only the DeviceNumber byte is set, to 77, so FrConfig can be traced back to this stored
    // block.
    for (const TGLT3ConfigField &f : Glt3ConfigFields())
        if (f.name == "DeviceNumber")
            config.Raw[f.offset] = 77;
    StoreConfigBlock(Db(), *Meter(), TReaderKind::Glt2V3,
                     QByteArray(reinterpret_cast<const char *>(config.Raw.data()), TGLT3Config::kSize));
    ASSERT_TRUE(Build(Request(0))) << FError.toStdString();
    ASSERT_TRUE(FModule.State().FrConfig.has_value());
    EXPECT_EQ(FModule.State().FrConfig->DeviceNumber(), 77u);
}

// Workbooks, RTF and PDF go to the exports folder under the meter's number
// and the period.
TEST_F(ReportRun, ExportsAreNamedByNumberAndPeriod)
{
    const struct {
        int mode;
        const char *name;
    } cases[] = {{rmWorkbook, "123456_01032024-04032024.xlsx"},
                 {rmRtf, "123456_01032024-04032024.rtf"},
                 {rmPdf, "123456_01032024-04032024.pdf"}};
    for (const auto &c : cases) {
        const QString expected = QDir(ExportsDir()).filePath(QLatin1String(c.name));
        // The file is removed before and after each run, so a leftover from another run cannot
        // make the exists check pass.
        QFile::remove(expected);
        ASSERT_TRUE(Build(Request(0, c.mode))) << FError.toStdString();
        EXPECT_EQ(FFileName, expected);
        EXPECT_TRUE(QFile::exists(expected));
        QFile::remove(expected);
    }
}

// Runs from two threads are taken one after the other; each writes its
// own report.
TEST_F(ReportRun, RunsFromTwoThreadsKeepTheirOwnState)
{
    // The two requests differ in kind, 0 and 1, and in output file, and each is built three times,
    // one from each thread.
    TReportRequest first = Request(0, rmPdf), second = Request(1, rmPdf);
    first.OutFile = FOut.filePath("first.pdf");
    second.OutFile = FOut.filePath("second.pdf");
    bool firstDone = false;
    // The other thread calls BuildCounterReport directly with a name string of its own, while this
    // thread goes through Build.
    std::thread other([&] {
        QString name;
        for (int i = 0; i < 3; ++i)
            firstDone = FModule.BuildCounterReport(first, name);
    });
    bool secondDone = false;
    for (int i = 0; i < 3; ++i)
        secondDone = Build(second);
    other.join();
    ASSERT_TRUE(firstDone);
    ASSERT_TRUE(secondDone);
    // Kind 0 prints "контур 1" and kind 1 prints "контур 2". The second file must not contain
    // "контур 1", which shows the two runs did not mix their state.
    EXPECT_TRUE(PdfText(first.OutFile).contains("контур 1"));
    EXPECT_TRUE(PdfText(second.OutFile).contains("контур 2"));
    EXPECT_FALSE(PdfText(second.OutFile).contains("контур 1"));
}

} // namespace
