// Each meter kind opens the view of its own in the main window.
#include "core/MeterKinds.h"
#include "core/ReadingActive.h"
#include "services/PushServer.h"
#include "views/calcreader/CalcReaderForm.h"
#include "views/glt2v3/Glt2V3Form.h"
#include "views/zmv1/Zmv1WorkerForm.h"
#include "views/zmv1v2/Zmv1v2WorkerForm.h"

#include "ShellFixture.h"
#include "SimProcess.h"

#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class MeterTabsTest : public ShellFixture, public ::testing::Test {
protected:
    void TearDown() override { Close(); }
};

TEST_F(MeterTabsTest, TheZmv1AndTheV3MetersOpenTheirOwnViews)
{
    AddNode(6, 0, mkZMV1, QStringLiteral("ЗМВ"), 6, QStringLiteral("61020304"));
    AddNode(7, 0, mkGLT2v2, QStringLiteral("ГЛТ v2"), 7, QStringLiteral("30123456"));
    AddNode(8, 0, mkZMV1v2, QStringLiteral("ЗМВ v2"), 8, QStringLiteral("81020304"));
    Open();
    EXPECT_NE(dynamic_cast<TZMV1WorkerForm *>(FWindow->OpenTab(FWindow->Tree()->Record(6))), nullptr);
    EXPECT_NE(dynamic_cast<TGLT2V3 *>(FWindow->OpenTab(FWindow->Tree()->Record(7))), nullptr);
    EXPECT_NE(dynamic_cast<TZMV1v2WorkerForm *>(FWindow->OpenTab(FWindow->Tree()->Record(8))), nullptr);
    EXPECT_EQ(FWindow->Tabs()->count(), 3);
}

// The operator reads a collector from the main window: its tab shows the
// capture, and the meters it recorded appear in the hierarchy at once.
TEST_F(MeterTabsTest, ACollectorReadFromTheWindowAddsItsMetersToTheTree)
{
    TSimProcess sim({"--model", "collector", "--days", "3", "--hours", "2"});
    ASSERT_TRUE(sim.Running());
    AddNode(4, 0, mkCalcReader, QStringLiteral("Сборщик"));
    FFile.Db().UpdateIBQueryValues("UPDATE COUNTER SET COMPORT=? WHERE ID=4", {sim.Line()});
    Open();
    FWindow->Tree()->FocusNode(4);
    FWindow->ReadCounter();
    auto *view = dynamic_cast<TcReader *>(FWindow->Tabs()->currentWidget());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !ReadingActive && !view->Reading(); }, 120000));
    EXPECT_EQ(view->Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(FWindow->Tree()->Meters(false).size(), 4) << "the collector and the three meters it recorded";
    EXPECT_TRUE(Logged(QStringLiteral("Старт обработки прибора [0061020304]")));
}

// A new adapter's meter shows in the tree while the program runs.
TEST_F(MeterTabsTest, APushedMeterAppearsInTheTreeWithoutARestart)
{
    AddNode(1, 0, mkGroup, QStringLiteral("Район"));
    AddNode(2, 1, mkGLT2, QStringLiteral("Котельная"), 3, QStringLiteral("0000000042"));
    AddNode(3, 1, mkGLT2, QStringLiteral("Школа"), 4, QStringLiteral("0000000043"));
    Open();
    ASSERT_NE(FWindow->PushServer(), nullptr);
    FWindow->Tree()->CheckMeters({3});
    FWindow->Tree()->FocusNode(2);
    TSimProcess sim({"--model", "glt2", "--days", "2", "--hours", "2", "--keld030",
                     QStringLiteral("127.0.0.1:%1").arg(FWindow->PushServer()->Port())});
    ASSERT_TRUE(WaitFor([&] { return FWindow->Tree()->Meters(false).size() == 3; }, 60000));
    QStringList numbers;
    for (const PCounterData &meter : FWindow->Tree()->Meters(false))
        numbers << meter->number;
    EXPECT_TRUE(numbers.contains(QStringLiteral("0020123456")));
    ASSERT_EQ(FWindow->Tree()->Meters(true).size(), 1) << "the checked meter stays checked";
    EXPECT_EQ(FWindow->Tree()->Meters(true).first()->ID, 3);
    EXPECT_EQ(FWindow->Tree()->FocusedRecord()->ID, 2);
}

} // namespace
