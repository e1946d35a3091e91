#include "core/MeterKinds.h"
#include "core/ReadingActive.h"
#include "storage/CounterDB.h"
#include "views/calcreader/CalcReaderForm.h"

#include "SimProcess.h"
#include "support/SerialMeter.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"
#include "support/TestWait.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The view of collector 7 of a database file of its own, on the simulated
// collector's terminal.
class CalcReaderViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FMeter = SerialMeter(FSim.Line());
        FMeter->ctype = mkCalcReader;
        FFile.Db().UpdateIBQueryValues("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER) VALUES (7, ?, 4, '0')",
                                       {FMeter->name});
        FView.FData = FMeter;
        FView.FDataBase = &FFile.Db();
        FView.OnHierarchyChanged = [this] { ++FHierarchyChanges; };
        FView.FirstBuildTree();
    }
    // Waits for what the view started to end.
    void WaitForEnd() { EXPECT_TRUE(WaitFor([this] { return !ReadingActive && !FView.Reading(); }, 120000)); }

    TTestSettings FSettings;
    TTestLog FLog;
    TSimProcess FSim{{"--model", "collector", "--now", "2024-02-28 14:23", "--days", "3", "--hours", "2"}};
    TTestDatabase FFile;
    PCounterData FMeter;
    TcReader FView;
    int FHierarchyChanges = 0;
};

TEST_F(CalcReaderViewTest, TheViewOfKindFourIsTheCollectorView)
{
    std::unique_ptr<TAbstructCounterForm> view(CreateCounterForm(mkCalcReader, nullptr));
    EXPECT_NE(dynamic_cast<TcReader *>(view.get()), nullptr);
}

TEST_F(CalcReaderViewTest, ReadingShowsTheCaptureWithItsMetersAndAddsThemToTheHierarchy)
{
    ASSERT_TRUE(FSim.Running());
    FView.ReadData();
    EXPECT_TRUE(ReadingActive);
    WaitForEnd();
    QTreeWidget *tree = FView.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *capture = tree->topLevelItem(0);
    EXPECT_TRUE(capture->text(0).startsWith(QStringLiteral("Обработка данных прибора Котельная 1 ")));
    ASSERT_EQ(capture->childCount(), 3);
    EXPECT_EQ(capture->child(0)->text(0), QStringLiteral("0020123456 (26.02.2024 - 28.02.2024)"));
    EXPECT_EQ(FHierarchyChanges, 1);

    // Read again: a capture of its own, nothing new, no new meters.
    FView.ReadData();
    WaitForEnd();
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(FHierarchyChanges, 1);
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM COUNTER WHERE TYPE=1").toInt(), 3);
}

TEST_F(CalcReaderViewTest, AnotherReadingRunningKeepsTheViewIdle)
{
    ReadingActive = true;
    FView.ReadData();
    EXPECT_FALSE(FView.Reading());
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Идет чтение другого счетчика.")));
    ReadingActive = false;
}

TEST_F(CalcReaderViewTest, WritingTellsTheCollectorTheEnteredDepthPlusOne)
{
    auto *days = FView.findChild<QLineEdit *>();
    auto *clear = FView.findChild<QCheckBox *>();
    ASSERT_TRUE(days && clear);
    days->setText(QStringLiteral("10"));
    FView.WriteConfig();
    WaitForEnd();
    EXPECT_EQ(FSim.Log().filter(QStringLiteral("nvq+init=11")).size(), 1);
    EXPECT_TRUE(FSim.Log().filter(QStringLiteral("nvq+fmt")).isEmpty());

    days->clear();
    clear->setChecked(true);
    FView.WriteConfig();
    WaitForEnd();
    EXPECT_EQ(days->text(), QStringLiteral("0"));
    EXPECT_EQ(FSim.Log().filter(QStringLiteral("nvq+init")).size(), 1) << "no depth entered, none sent";
    EXPECT_EQ(FSim.Log().filter(QStringLiteral("nvq+fmt")).size(), 1);
}

} // namespace
