/*
 * Drives the GLT-2K meter view against a simulated device and a per-test database file, checking
 * the stored records, the grids, the report button and the guard against reading two meters at
 * once. The Glt2KViewTest fixture inserts meter 7 into COUNTER and binds the view to it, so each
 * test must call Bind before reading or loading grids. A reading is started with ReadData and
 * polled until Reading turns false. Grid cells are then looked up by column caption rather than by
 * column index. One parameterised test covers every pairing of device energy unit and displayed
 * unit.
 */
#include "core/MeterKinds.h"
#include "core/NumberText.h"
#include "core/ReadingActive.h"
#include "core/TableKinds.h"
#include "services/reports/Reports.h"
#include "storage/CounterDB.h"
#include "views/CounterForm.h"
#include "views/glt2/Glt2DataPane.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/glt2k/Glt2KWorkerForm.h"
#include "views/PeriodBox.h"

#include "ReportTestSupport.h"
#include "SimProcess.h"
#include "support/ModelCheck.h"
#include "support/SerialMeter.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"
#include "support/TestWait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// A GLT-2K view bound to meter 7 of a database file of its own.
class Glt2KViewTest : public ::testing::Test {
protected:
    // Inserts the COUNTER row for ID 7 as kind 5 with ETYPE 0, then binds the view; call it only
    // once per fixture, since a second insert would reuse the same ID.
    void Bind(const QString &port = QStringLiteral("/dev/null"))
    {
        FMeter = SerialMeter(port);
        FFile.Db().UpdateIBQueryValues(
            "INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER, ADDRESS, LINETYPE, ETYPE) VALUES (7, ?, 5, '0', 1, 1, 0)",
            {FMeter->name});
        FMeter->number = QStringLiteral("0");
        FMeter->ctype = mkGLT2K;
        // The view's data and database must both be set before FirstBuildTree, which builds the
        // view from them.
        FView.FData = FMeter;
        FView.FDataBase = &FFile.Db();
        FView.FirstBuildTree();
    }
    QString Count(const char *table)
    {
        return FFile.Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CID=7;").arg(QLatin1String(table)));
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (int c = 0; c < FView.Model()->columnCount(); ++c)
            captions << FView.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return captions;
    }
    QString Cell(int row, const QString &caption) const
    {
        // indexOf gives -1 for a caption that is not present, so callers assert that the caption
        // exists before asking for its cells.
        return FView.Model()->CellText(row, int(Captions().indexOf(caption)));
    }

    TTestSettings FSettings;
    TTestLog FLog;
    TTestDatabase FFile;
    PCounterData FMeter;
    TGLT2KWorkerForm FView;
    // Declared after FView, so it is built once the view's model exists and is destroyed before
    // the view.
    const std::unique_ptr<QAbstractItemModelTester> FGridCheck = WatchModel(FView.Model());
};

TEST_F(Glt2KViewTest, TheViewOfKindFiveIsTheGlt2KView)
{
    std::unique_ptr<TAbstructCounterForm> view(CreateCounterForm(mkGLT2K, nullptr));
    EXPECT_NE(dynamic_cast<TGLT2KWorkerForm *>(view.get()), nullptr);
}

// The daily E1 of each unit the device counts in, shown in each unit of the
// settings: the raw number, its two decimals, then the unit's factor.
struct TUnitCase {
    const char *device;
    TEType shown;
    const char *unit;       // its caption suffix
    // For example, raw 12345 from a gcal device shown in GJ gives 12345 / 100 * 4.1868 = 516.86.
    double factor;          // shown = raw / 100 * factor
    const char *etype;      // what the reading writes into COUNTER.ETYPE
};

class Glt2KViewUnits : public Glt2KViewTest, public ::testing::WithParamInterface<TUnitCase> {};

TEST_P(Glt2KViewUnits, AReadingStoresEveryRecordOnceAndShowsItInTheUnitsChosen)
{
    const TUnitCase &c = GetParam();
    TTestSettings::Change([&](TOpt &opt) { opt.EType = c.shown; });
    const QStringList device{"--model", "glt2k", "--energy-unit", c.device, "--days", "3", "--hours", "4"};
    TSimProcess sim(device);
    ASSERT_TRUE(sim.Running());
    Bind(sim.Line());
    FView.ReadData();
    // ReadData runs in the background; this polls for up to 120 s until the view reports that it
    // has stopped reading.
    ASSERT_TRUE(WaitFor([&] { return !FView.Reading(); }, 120000));
    EXPECT_EQ(Count("GLT2REALDATA"), "1");
    EXPECT_EQ(Count("GLT2DAYSDATA"), "3");
    EXPECT_EQ(Count("GLT2HOURSDATA"), "4");
    // The ETYPE written by the reading depends only on the device's unit, whatever unit is
    // displayed.
    EXPECT_EQ(FFile.Value("SELECT ETYPE FROM COUNTER WHERE ID=7;"), c.etype);

    // The daily grid: oldest first, the consumption of the first row 0.
    std::vector<double> raw;
    // Dump run with the same arguments gives the simulator's records as JSON lines, which serve as
    // the expected raw values.
    for (const QString &line : TSimProcess::Dump(device)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o["table"].toInt() == tkDays)
            raw.insert(raw.begin(), o["E1"].toDouble());   // the dump lists the newest first
    }
    ASSERT_EQ(raw.size(), 3u);
    FView.SetTable(tkDays);
    FView.LoadGridData();
    ASSERT_EQ(FView.Model()->rowCount(), 3);
    EXPECT_LT(FView.Model()->Row(0).DandT, FView.Model()->Row(2).DandT);
    const QString e1 = "E1, " + QString::fromUtf8(c.unit);
    ASSERT_TRUE(Captions().contains(e1)) << Captions().join(u'|').toStdString();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Cell(row, e1), FormatE(raw[std::size_t(row)] / 100 * c.factor)) << row;
    const QString dE1 = "dE1, " + QString::fromUtf8(c.unit);
    EXPECT_EQ(Cell(0, dE1), FormatE(0));
    // The delta is taken between neighbouring days and then scaled, so the oldest row has no
    // predecessor and shows 0.
    EXPECT_EQ(Cell(2, dE1), FormatE((raw[2] - raw[1]) / 100 * c.factor));
    for (const QString &caption : Captions())
        EXPECT_FALSE(caption.contains("E4")) << "no E4 and no dE4";

    // The current table: error words bit by bit.
    FView.SetTable(tkReal);
    FView.LoadGridData();
    ASSERT_EQ(FView.Model()->rowCount(), 1);
    // The error word is displayed as 16 binary digits.
    EXPECT_EQ(Cell(0, "ER"), "0000000000000000");

    // A second reading stores nothing new.
    FView.ReadData();
    ASSERT_TRUE(WaitFor([&] { return !FView.Reading(); }, 120000));
    // The archive counts stay the same, so records that are already stored are skipped rather than
    // inserted again.
    EXPECT_EQ(Count("GLT2DAYSDATA"), "3");
    EXPECT_EQ(Count("GLT2HOURSDATA"), "4");
    EXPECT_EQ(Count("GLT2REALDATA"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Units, Glt2KViewUnits,
    ::testing::Values(TUnitCase{"gcal", etGk, "Гкал", 1, "1"},
                      TUnitCase{"gcal", etMWh, "MBт/ч ", 4186.8 / 3600, "1"},
                      TUnitCase{"gcal", etGj, "ГДж", 4.1868, "1"},
                      TUnitCase{"gj", etGk, "Гкал", 1 / 4.1868, "2"},
                      TUnitCase{"gj", etGj, "ГДж", 1, "2"}),
    [](const ::testing::TestParamInfo<TUnitCase> &info) {
        // Builds names such as gcalShown followed by the numeric value of the displayed-unit enum,
        // which keeps each instance unique.
        return std::string(info.param.device) + "Shown" + std::to_string(info.param.shown);
    });

TEST_F(Glt2KViewTest, TheReportButtonShowsTheHeatStatementOfTheFilterPeriod)
{
    // A device clock of 31 March with 35 days of archive, so the March filter period below is
    // fully covered.
    TSimProcess sim({"--model", "glt2k", "--now", "2024-03-31 14:23", "--days", "35", "--hours", "2"});
    ASSERT_TRUE(sim.Running());
    Bind(sim.Line());
    FView.ReadData();
    ASSERT_TRUE(WaitFor([&] { return !FView.Reading(); }, 120000));

    TPeriodBox *filter = FView.findChild<TPeriodBox *>();
    filter->FromPicker()->setDate(QDate(2024, 3, 1));
    filter->ToPicker()->setDate(QDate(2024, 3, 31));
    ASSERT_TRUE(FView.ReportButton()->isEnabled());
    std::optional<TPreparedReport> shown;
    // The hook captures the prepared report instead of showing it, and it is cleared right after
    // the click so later tests preview normally.
    Reports().OnPreview = [&](const TPreparedReport &report) { shown = report; };
    FView.ReportButton()->click();
    Reports().OnPreview = nullptr;
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(shown->Title.endsWith(QStringLiteral("Котельная 1 контур 1"))) << shown->Title.toStdString();
    const QString text = ReportTexts(*shown).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("30.03.2024"))) << text.toStdString();
    EXPECT_FALSE(Reports().Running());
}

TEST_F(Glt2KViewTest, WhileAnotherMeterIsReadItOnlySaysSo)
{
    Bind();
    // Makes it look as though another meter is being read; the flag is cleared before the checks
    // so a failed expectation cannot leave it set for later tests.
    ReadingActive = true;
    FView.ReadData();
    ReadingActive = false;
    EXPECT_FALSE(FView.Reading());
    EXPECT_EQ(FLog.Rows(), QStringList{"Идет чтение другого счетчика."});
}

TEST_F(Glt2KViewTest, ItsTablesAreTheThreeOfItsReadingsAndItsReportFollowsTheFilter)
{
    Bind();
    // Asks for a table this view does not offer; the pane falls back to the current-values table.
    FView.SetTable(tkDayErrors);
    FView.LoadGridData();
    EXPECT_EQ(FView.Pane()->Table(), tkReal);
    // The period filter starts out checked, and the report button follows its state.
    EXPECT_TRUE(FView.ReportButton()->isEnabled()) << "while the filter is on";
    FView.findChild<TPeriodBox *>()->SetChecked(false);
    EXPECT_FALSE(FView.ReportButton()->isEnabled());
}

} // namespace
