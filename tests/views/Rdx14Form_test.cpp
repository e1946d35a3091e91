#include "core/MeterKinds.h"
#include "core/NumberText.h"
#include "core/ReadingActive.h"
#include "services/rdx14/Rdx14Defaults.h"
#include "services/rdx14/Rdx14Store.h"
#include "storage/BigData.h"
#include "storage/CounterDB.h"
#include "views/PeriodBox.h"
#include "views/rdx14/Rdx14Form.h"
#include "views/rdx14/Rdx14GridModel.h"
#include "views/rdx14/Rdx14Panels.h"
#include "views/rdx14/Rdx14SettingsPage.h"

#include "SimProcess.h"
#include "support/ModelCheck.h"
#include "support/SerialMeter.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"
#include "support/TestWait.h"

#include <QChart>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// An RDX-14 view bound to meter 7 of a database file of its own.
class Rdx14ViewTest : public ::testing::Test {
protected:
    void Bind(const QString &port, bool withBlock = true)
    {
        FMeter = SerialMeter(port);
        FMeter->ctype = mkRDX14;
        FMeter->number = QStringLiteral("0");
        FFile.Db().UpdateIBQueryValues("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER, ADDRESS, LINETYPE) VALUES (7, ?, 3, '0', 1, 1)",
                                       {FMeter->name});
        if (withBlock)
            WriteBigData(FFile.Db(), *FMeter, 1, Rdx14DefaultSettings());
        FView.FData = FMeter;
        FView.FDataBase = &FFile.Db();
        FView.FirstBuildTree();
    }
    void Exchange(const std::function<void()> &start)
    {
        start();
        ASSERT_TRUE(ReadingActive);
        ASSERT_TRUE(WaitFor([&] { return !FView.Reading(); }, 60000));
    }
    TRDX14ConfigData Stored()
    {
        TRDX14ConfigData config;
        LoadRdx14Settings(FFile.Db(), *FMeter, config);
        return config;
    }
    QString Count(const char *table)
    {
        return FFile.Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CID=7;").arg(QLatin1String(table)));
    }

    TTestSettings FSettings;
    TTestLog FLog;
    TTestDatabase FFile;
    PCounterData FMeter;
    Trdx14Form FView;
    const std::unique_ptr<QAbstractItemModelTester> FGridCheck = WatchModel(FView.Model());
};

TEST_F(Rdx14ViewTest, TheSettingsFaceReadsTheSettingsAndShowsThem)
{
    TSimProcess sim({"--model", "rdx14", "--now", "2024-02-28 14:23"});
    ASSERT_TRUE(sim.Running());
    Bind(sim.Line());
    EXPECT_EQ(FView.SettingsPage()->FGrOTPPanel, nullptr) << "the defaults keep both circuits off";
    Exchange([&] { FView.ReadData(); });
    EXPECT_EQ(Count("GLT2REALDATA"), "0") << "the settings only";
    EXPECT_EQ(Stored(), FView.ConfigData());
    EXPECT_EQ(FView.ConfigData().K[0].tso1, 85.5);
    EXPECT_EQ(FView.WorkConfig(), FView.ConfigData());
    EXPECT_NE(FView.SettingsPage()->FGrOTPPanel, nullptr) << "circuit 1 heats";
}

TEST_F(Rdx14ViewTest, TheTableFaceReadsTheArchiveOfItsTab)
{
    TSimProcess sim({"--model", "rdx14", "--now", "2024-02-28 14:23", "--days", "3", "--hours", "4"});
    ASSERT_TRUE(sim.Running());
    Bind(sim.Line());
    FView.FaceButton(0)->setChecked(true);
    FView.Filter()->SetChecked(false);   // the device's clock is years back
    FView.TableTabs()->setCurrentIndex(1);
    Exchange([&] { FView.ReadData(); });
    EXPECT_EQ(Count("GLT2REALDATA"), "1");
    EXPECT_EQ(Count("GLT2DAYSDATA"), "3");
    EXPECT_EQ(Count("GLT2HOURSDATA"), "0") << "the daily tab reads the daily archive only";
    TRdx14GridModel &model = *FView.Model();
    ASSERT_EQ(model.rowCount(), 3);
    QStringList captions;
    for (int c = 0; c < model.columnCount(); ++c)
        captions << model.Caption(c);
    EXPECT_EQ(captions, (QStringList{"ДАТА", "Tн", "Tc1, C", "Tо1", "Tг2, C", "Tо2, C", "Tз1, C", "Tз2, C"}))
        << "circuit 2 makes hot water; whole degrees have no unit";
    EXPECT_EQ(model.CellText(0, 0), "28.02.2024");
    EXPECT_EQ(model.CellText(0, 1), FormatF(-5)) << "whole degrees";
    EXPECT_EQ(model.CellText(0, 2), FormatF(69.53)) << "hundredths";
    EXPECT_EQ(model.CellText(0, 3), FormatF(54));
    EXPECT_FALSE(FView.Chart()->series().isEmpty());
}

TEST_F(Rdx14ViewTest, AWriteSendsTheEditsAndTheReadBackIsKept)
{
    TSimProcess sim({"--model", "rdx14", "--now", "2024-02-28 14:23"});
    ASSERT_TRUE(sim.Running());
    Bind(sim.Line());
    Exchange([&] { FView.ReadData(); });
    FView.WorkConfig().K[1].dn[4][0] = 14;
    FView.WorkConfig().intRec = 1;
    Exchange([&] { FView.WriteConfig(); });
    EXPECT_EQ(Stored().K[1].dn[4][0], 14);
    EXPECT_EQ(Stored().intRec, 1);
    EXPECT_EQ(FView.ConfigData(), Stored());
    EXPECT_EQ(FView.WorkConfig(), Stored());
    EXPECT_TRUE(FLog.Contains("прочитаны обратно без расхождений"));
}

TEST_F(Rdx14ViewTest, ABlockOfAnotherSizeCountsAsNone)
{
    FFile.Db().UpdateIBQuery("INSERT INTO BIGDATA (CID, TYPE, BID, ALLINFO) VALUES(7, 1, 1, 'x');");
    FFile.Db().UpdateIBQueryParam("UPDATE BIGDATA SET BIGDATA.BDATA = :PARAM WHERE BIGDATA.CID=7 and BIGDATA.TYPE=1;",
                                  Rdx14DefaultSettings().left(100));
    Bind(QStringLiteral("/dev/null"), false);
    EXPECT_EQ(FView.WorkConfig(), TRDX14ConfigData{});
}

} // namespace
