// The views of the GLT-2 V3 protocol (GLT-2 v2, ZMV-1 v2) reading the
// simulated devices, and their grids' tabs, systems and widths.
#include "core/MeterKinds.h"
#include "core/ReadingActive.h"
#include "services/ReadingClaim.h"
#include "storage/CounterDB.h"
#include "views/CounterForm.h"
#include "views/glt2v3/Glt2V3Form.h"
#include "views/glt2v3/Glt2V3GridModel.h"
#include "services/reports/Reports.h"
#include "views/PeriodBox.h"
#include "views/zmv1/Zmv1CardPanel.h"
#include "views/zmv1v2/Zmv1v2WorkerForm.h"

#include "ReportTestSupport.h"
#include "SimProcess.h"
#include "support/Glt3ConfigBlock.h"
#include "support/ModelCheck.h"
#include "support/SerialMeter.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"
#include "support/TestWait.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Upper bound in ms for a whole reading against the simulator.
constexpr int kReadingMs = 120000;

struct TViewCase {
    int kind;
    const char *model;
    bool newFirmware;
};

std::string CaseName(const ::testing::TestParamInfo<TViewCase> &info)
{
    // Gives instance names such as glt2v3New or zmv1v2Old.
    return std::string(info.param.model) + (info.param.newFirmware ? "New" : "Old");
}

// A view of the meter's kind bound to meter 7 of a database file of its own.
class V3ViewTest : public ::testing::TestWithParam<TViewCase> {
protected:
    // Inserts meter 7 of the given kind into COUNTER and opens a view of it; call it once per
    // test, and use Open to reopen the same meter.
    TGlt2V2Base &Bind(int kind, const QString &port = QStringLiteral("/dev/null"))
    {
        FMeter = SerialMeter(port);
        FMeter->ctype = kind;
        FMeter->number = QStringLiteral("0");
        FFile.Db().UpdateIBQueryValues(
            "INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER, ADDRESS, LINETYPE) VALUES (7, ?, ?, '0', 1, 1)",
            {FMeter->name, kind});
        return Open();
    }
    // A view of the bound meter, as a new tab would open it.
    TGlt2V2Base &Open()
    {
        // The model tester is dropped first so it never watches the model of a view that is being
        // destroyed.
        FGridCheck.reset();
        // The factory result is cast to TGlt2V2Base, which assumes every kind passed here creates
        // a view derived from it.
        FView.reset(static_cast<TGlt2V2Base *>(CreateCounterForm(FMeter->ctype, nullptr)));
        FView->FData = FMeter;
        FView->FDataBase = &FFile.Db();
        FView->FirstBuildTree();
        FGridCheck = WatchModel(FView->Model());
        return *FView;
    }
    QString Value(const QString &query) { return FFile.Value(query); }
    QString Count(const char *table) { return Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CID=7;").arg(table)); }
    void ReadToEnd()
    {
        FView->ReadData();
        // Checks that the reading really started before waiting for it to end.
        ASSERT_TRUE(FView->Reading());
        ASSERT_TRUE(WaitFor([&] { return !FView->Reading(); }, kReadingMs));
    }

    TTestSettings FSettings;
    TTestLog FLog;
    TTestDatabase FFile;
    PCounterData FMeter;
    std::unique_ptr<TGlt2V2Base> FView;
    std::unique_ptr<QAbstractItemModelTester> FGridCheck;

    // Releases the tester before the view, because the tester watches the view's model.
    void TearDown() override
    {
        FGridCheck.reset();
        FView.reset();
    }
};

TEST_P(V3ViewTest, AReadingStoresEveryRecordOnceAndShowsTheConfiguration)
{
    // A device clock of today, so that its rows fall in the grid's period,
    // and past the full hour: a current reading no newer than the newest
    // archive row is not taken.
    const QString now = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 12:34");
    QStringList arguments{"--model", GetParam().model, "--now", now, "--days", "3", "--hours", "5"};
    if (GetParam().newFirmware)
        arguments << "--new-firmware";
    TSimProcess sim(arguments);
    ASSERT_TRUE(sim.Running());
    TGlt2V2Base &view = Bind(GetParam().kind, sim.Line());
    // Until a configuration is stored, the grid has no columns.
    EXPECT_EQ(view.Model()->columnCount(), 0);   // no configuration yet
    ReadToEnd();
    EXPECT_FALSE(ReadingActive);
    EXPECT_EQ(Count("GLT2V3DATA"), "1");
    EXPECT_EQ(Count("GLT2V3DATADAY"), "3");
    EXPECT_EQ(Count("GLT2V3DATAHOUR"), "5");
    // The configuration block is stored as BIGDATA type 7, 308 bytes long.
    EXPECT_EQ(Value("SELECT OCTET_LENGTH(BDATA) FROM BIGDATA WHERE CID=7 AND TYPE=7;"), "308");
    // The reading replaces the placeholder number "0" with the device's own number, both in the
    // meter data and in COUNTER.
    EXPECT_EQ(Value("SELECT TRIM(NUMBER) FROM COUNTER WHERE ID=7;"), FMeter->number);
    EXPECT_NE(FMeter->number, "0");
    ASSERT_TRUE(view.Config().has_value());
    ASSERT_EQ(view.InfoTree()->topLevelItemCount(), 4);
    EXPECT_EQ(view.InfoTree()->topLevelItem(0)->child(0)->text(0), "Номер прибора: " + FMeter->number);
    // After the reading, the grid shows the current-values tab with one row.
    EXPECT_EQ(view.Model()->columnCount(), 54);   // the current values' tab
    EXPECT_EQ(view.Model()->rowCount(), 1);

    // Read again: the current values once more, the archives not twice.
    ReadToEnd();
    // Each reading adds a current-values row, while the archives and the configuration block are
    // stored only once.
    EXPECT_EQ(Count("GLT2V3DATA"), "2") << FLog.Rows().join(u'\n').toStdString();
    EXPECT_EQ(Count("GLT2V3DATADAY"), "3");
    EXPECT_EQ(Count("GLT2V3DATAHOUR"), "5");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM BIGDATA WHERE CID=7;"), "1");
}

TEST_P(V3ViewTest, AViewClosedWhileItReadsStopsTheReadingAndHearsNothingMore)
{
    // A baud rate of 9600 and 200 hourly records make the reading long enough for the view to be
    // closed partway through.
    TSimProcess sim({"--model", GetParam().model, "--now", "2024-02-28 14:23", "--days", "30", "--hours", "200",
                     "--baud", "9600"});
    ASSERT_TRUE(sim.Running());
    Bind(GetParam().kind, sim.Line());
    FView->ReadData();
    // Waits until the first daily record is stored, so the view is destroyed in the middle of the
    // reading.
    ASSERT_TRUE(WaitFor([&] { return Count("GLT2V3DATADAY") != "0"; }, kReadingMs));
    FGridCheck.reset();
    FView.reset();
    // The meter is let go once the reader has switched it back and ended.
    ASSERT_TRUE(WaitFor([] { return !TReadingClaim::Claimed(7); }, kReadingMs));
    // Fewer than 200 hourly rows shows that the reading stopped when the view closed.
    EXPECT_LT(Count("GLT2V3DATAHOUR").toInt(), 200);
}

INSTANTIATE_TEST_SUITE_P(Devices, V3ViewTest,
                         ::testing::Values(TViewCase{mkGLT2v2, "glt2v3", false}, TViewCase{mkGLT2v2, "glt2v3", true},
                                           TViewCase{mkZMV1v2, "zmv1v2", false}, TViewCase{mkZMV1v2, "zmv1v2", true}),
                         CaseName);

using V3GridView = V3ViewTest;

// A configuration with every channel on, as a reading stores it.
void StoreConfig(TCounterDB &db)
{
    TGLT3Config config;
    // Writes named fields into the block instead of raw byte offsets.
    SetConfigField(config, "System1Code", 4);
    SetConfigField(config, "VMode", 0x3F);
    // The BIGDATA row is inserted first, because the update only fills in BDATA on an existing
    // row.
    db.UpdateIBQuery("INSERT INTO BIGDATA (CID, TYPE, BID, ALLINFO) VALUES(7, 7, 1, 'x');");
    db.UpdateIBQueryParam("UPDATE BIGDATA SET BIGDATA.BDATA = :PARAM WHERE BIGDATA.CID=7 and BIGDATA.TYPE=7;", ConfigBytes(config));
}

TEST_F(V3GridView, AStoredBlockThatIsShortOrAllZeroIsNoConfiguration)
{
    FFile.Db().UpdateIBQuery("INSERT INTO BIGDATA (CID, TYPE, BID, ALLINFO) VALUES(7, 7, 1, 'x');");
    // One block is shorter than 308 bytes; the other has the full length but holds only zero
    // bytes.
    for (const QByteArray &block : {QByteArray(120, '\x05'), QByteArray(308, '\0')}) {
        FFile.Db().UpdateIBQueryParam("UPDATE BIGDATA SET BIGDATA.BDATA = :PARAM WHERE BIGDATA.CID=7 and BIGDATA.TYPE=7;",
                                      block);
        // The first pass binds, which inserts the COUNTER row; the second pass reopens the same
        // meter, which avoids inserting ID 7 twice.
        TGlt2V2Base &view = FView ? Open() : Bind(mkGLT2v2);
        EXPECT_FALSE(view.Config().has_value()) << block.size();
        EXPECT_EQ(view.InfoTree()->topLevelItemCount(), 0);
        EXPECT_EQ(view.Model()->columnCount(), 0);
    }
}

TEST_F(V3GridView, ExactlyOneSystemButtonStaysPressed)
{
    TGlt2V2Base &view = Bind(mkGLT2v2);
    EXPECT_TRUE(view.SystemOne->isChecked());
    // Pressing the other button switches the selection over, and pressing the pressed button again
    // returns it to system one, so there is never zero or two selected.
    view.SystemTwo->click();
    EXPECT_FALSE(view.SystemOne->isChecked());
    EXPECT_TRUE(view.SystemTwo->isChecked());
    view.SystemTwo->click();
    EXPECT_TRUE(view.SystemOne->isChecked());
    EXPECT_FALSE(view.SystemTwo->isChecked());
}

TEST_F(V3GridView, AColumnWidthIsKeptPerTabAndAcrossARestart)
{
    StoreConfig(FFile.Db());
    TGlt2V2Base &view = Bind(mkGLT2v2);
    ASSERT_TRUE(view.Config().has_value());
    view.Tabs()->setCurrentIndex(1);   // daily values
    ASSERT_EQ(view.FType(), 2);
    // Resizes the first column on the daily tab only; the hourly tab keeps its own width.
    view.Grid()->horizontalHeader()->resizeSection(0, 120);
    view.Tabs()->setCurrentIndex(2);
    const int hourly = view.Grid()->columnWidth(0);
    EXPECT_NE(hourly, 120);
    view.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(view.Grid()->columnWidth(0), 120);

    // A freshly opened view of the same meter acts as a restart and must read the width back from
    // the database.
    TGlt2V2Base &again = Open();
    again.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(again.Grid()->columnWidth(0), 120);
    // Widths are kept in one FIELDINFO row per tab type.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM FIELDINFO WHERE CID=7 AND TABLETYPE=2;"), "1");
}

TEST_F(V3GridView, TheZmv1v2CardTabHidesTheGridAndItsFilterMayShowEveryRow)
{
    StoreConfig(FFile.Db());
    // A single daily row dated 2001, which lies outside the default filter period.
    FFile.Db().UpdateIBQuery("INSERT INTO GLT2V3DATADAY (CID, DT, V1) VALUES (7, '01.01.2001', 1000);");
    auto &view = static_cast<TZMV1v2WorkerForm &>(Bind(mkZMV1v2));
    EXPECT_EQ(view.Tabs()->count(), 7);
    view.Tabs()->setCurrentIndex(2);   // daily values
    EXPECT_EQ(view.FType(), 2);
    // The row is hidden while the period filter is on and appears once the filter is unchecked.
    EXPECT_EQ(view.Model()->rowCount(), 0);
    view.Filter()->SetChecked(false);
    EXPECT_EQ(view.Model()->rowCount(), 1);
    view.Tabs()->setCurrentIndex(0);
    EXPECT_FALSE(view.Card()->isHidden());
    EXPECT_TRUE(view.Grid()->isHidden());
}

// "Год": the yearly report of the date's year in the preview, its figures
// from the daily archive: a year in which V1 grows by a cubic metre a day.
TEST_F(V3GridView, TheYearReportShowsTheMonthsAndTheYearOfTheArchive)
{
    StoreConfig(FFile.Db());
    // Inserts days i = 0 to 365 from 1 January 2024 with V1 = i * 1000; 2024 is a leap year, so
    // this covers the whole year.
    FFile.Db().UpdateIBQuery("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 366) DO BEGIN "
                             "INSERT INTO GLT2V3DATADAY (CID, DT, V1) VALUES (7, DATEADD(:i DAY TO DATE '2024-01-01'), "
                             ":i * 1000); i = i + 1; END END");
    FFile.Db().UpdateIBQuery("INSERT INTO GLT2V3DATAHOUR (CID, DT, V1) VALUES (7, '2024-06-15 00:00', 0);");
    auto &view = static_cast<TGLT2V3 &>(Bind(mkGLT2v2));
    TTestSettings::Change([](TOpt &opt) { opt.RealCalc = true; });
    // Settings are changed after the view is opened, so the columns have to be renamed for the
    // change to take effect.
    view.RenameColumns();   // the settings were applied
    ASSERT_TRUE(view.WaterReports()->isEnabled());
    view.CurDate()->setDate(QDate(2024, 6, 15));

    std::optional<TPreparedReport> shown;
    Reports().OnPreview = [&](const TPreparedReport &report) { shown = report; };
    view.YearReportClick();
    Reports().OnPreview = nullptr;
    ASSERT_TRUE(shown.has_value());
    const QString text = ReportTexts(*shown).join(u'\n');
    // February runs from i = 31 to i = 60 on 1 March: (60 - 31) * 1000 gives 29,000.
    EXPECT_TRUE(text.contains(QStringLiteral("Февраль\n29,000"))) << text.toStdString();
    // The archive has no 1 January 2025, so December is measured from i = 334 up to its last row i
    // = 365, giving 31,000.
    EXPECT_TRUE(text.contains(QStringLiteral("Декабрь\n30,000"))) << text.toStdString();   // to its last row
    // The year runs from i = 0 to i = 365, so 365 * 1000 gives 365,000.
    EXPECT_TRUE(text.contains(QStringLiteral("Итого за год\n365,000"))) << text.toStdString();
    EXPECT_FALSE(Reports().Running());
}

} // namespace
