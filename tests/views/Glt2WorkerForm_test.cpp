/*
 * Tests the GLT-2 meter view: building its parameter tree and scheme line from a stored
 * configuration block, saving system names, reading from a simulated device, and previewing
 * reports. The Glt2ViewTest fixture binds the view to meter 7 of a per-test database, so Bind must
 * come first in every test. Model testers watch both the tree model and the grid model for the
 * lifetime of the view. A reading is started with ReadData and polled until Reading turns false,
 * after which the stored tables and the configuration are checked.
 */
#include "core/MeterKinds.h"
#include "core/ReadingActive.h"
#include "core/Settings.h"
#include "storage/CounterDB.h"
#include "services/reports/Reports.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/glt2/Glt2InfoTree.h"
#include "views/glt2/Glt2WorkerForm.h"
#include "views/PeriodBox.h"

#include "ReportTestSupport.h"
#include "SimProcess.h"
#include "support/ModelCheck.h"
#include "support/SerialMeter.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A GLT-2 view bound to meter 7 of a database file of its own.
class Glt2ViewTest : public ::testing::Test {
protected:
    // Inserts meter 7 into COUNTER as kind 1 and binds the view; FirstBuildTree loads any
    // configuration that is already stored.
    void Bind(const QString &port = QStringLiteral("/dev/null"))
    {
        FMeter = SerialMeter(port);
        FFile.Db().UpdateIBQueryValues("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER, ADDRESS, LINETYPE) VALUES (7, ?, 1, '0', 1, 1)",
                                       {FMeter->name});
        FMeter->number = QStringLiteral("0");
        FMeter->ctype = mkGLT2;
        FView.FData = FMeter;
        FView.FDataBase = &FFile.Db();
        FView.FirstBuildTree();
    }
    QStringList TopNodes() const
    {
        QStringList texts;
        for (int i = 0; i < FView.InfoTree()->topLevelItemCount(); ++i)
            texts << FView.InfoTree()->topLevelItem(i)->text(0);
        return texts;
    }
    QString Count(const char *table)
    {
        return FFile.Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CID=7;").arg(QLatin1String(table)));
    }

    TTestLog FLog;
    TTestDatabase FFile;
    PCounterData FMeter;
    TGLT2WorkerForm FView;
    // Both testers are declared after FView, so they are destroyed before the view and its models.
    const std::unique_ptr<QAbstractItemModelTester> FTreeCheck = WatchModel(FView.InfoTree()->model());
    const std::unique_ptr<QAbstractItemModelTester> FGridCheck = WatchModel(FView.Model());
};

TEST_F(Glt2ViewTest, AStoredConfigurationFillsTheParameterTreeAndTheSchemeLine)
{
    TGLT2Config block;
    block.Raw[0] = 0x39;          // CNumber 12345
    block.Raw[1] = 0x30;
    block.Raw[8] = 4;             // Modif1: A1
    block.Raw[10] = 1;            // Modif2: U1
    block.Raw[16] = 3;            // q1, q2
    block.Raw[17] = 15;           // T1 to T4
    block.Raw[136] = 1;           // Gcal
    // The 140-byte configuration is stored as BIGDATA type 3, which Bind then reads.
    FFile.Db().UpdateIBQuery("INSERT INTO BIGDATA (CID, TYPE, BID, ALLINFO) VALUES(7, 3, 1, 'x');");
    FFile.Db().UpdateIBQueryParam("UPDATE BIGDATA SET BIGDATA.BDATA = :PARAM WHERE BIGDATA.CID=7 and BIGDATA.TYPE=3;",
                                  QByteArray(reinterpret_cast<const char *>(block.Raw.data()), 140));
    Bind();
    EXPECT_EQ(TopNodes(), (QStringList{"Общие параметры", "Первая система", "Вторая система", "Преобразователи расхода",
                                       "Преобразователи температуры", "Константы"}));
    QTreeWidgetItem *general = FView.InfoTree()->topLevelItem(0);
    EXPECT_EQ(general->child(0)->text(0), QStringLiteral("Номер прибора: 0000012345"));
    EXPECT_EQ(general->child(5)->text(0), QStringLiteral("Единица энергии: Gcal"));
    // The fifth node holds one child per temperature sensor that is turned on, four here.
    EXPECT_EQ(FView.InfoTree()->topLevelItem(4)->childCount(), 4);
    EXPECT_EQ(FView.SchemeLine(), QStringLiteral("A1 / U1    E1=M1(ht1-ht2)+M2(ht1-ht5) E3=M1(ht1-ht2) / E2=M3(ht3-ht4) E3=E1+E2"));
}

TEST_F(Glt2ViewTest, WithoutAConfigurationTheTreeAndSchemeStayEmptyAndSystemsAreKept)
{
    Bind();
    EXPECT_TRUE(TopNodes().isEmpty());
    EXPECT_TRUE(FView.SchemeLine().isEmpty());
    // Simply opening the view creates the CPARAM row, which SaveSystem then updates.
    EXPECT_EQ(Count("CPARAM"), QStringLiteral("1"));   // the row is made on first sight
    // The apostrophe in the name checks that the text is stored exactly as given.
    FView.SaveSystem(1, QStringLiteral("Отопление O'Brien"));
    EXPECT_EQ(FFile.Value("SELECT Q2 FROM CPARAM WHERE CID=7;"), QStringLiteral("Отопление O'Brien"));
    FView.SetSystemsShown(true);
    FView.SetSystemsShown(false);
    // Repeating false leaves the line unchanged, because the state is only set and not toggled.
    FView.SetSystemsShown(false);
    EXPECT_EQ(FView.SystemsLine(), QStringLiteral("Схема1 / Схема 2    Q2(Отопление O'Brien)"));
}

TEST_F(Glt2ViewTest, AReadingFromTheViewFillsTheTablesAndTheParameterTree)
{
    TSimProcess sim({"--model", "glt2", "--now", "2024-02-28 14:23", "--days", "3", "--hours", "4"});
    ASSERT_TRUE(sim.Running());
    Bind(sim.Line());
    FView.ReadData();
    // The global flag stays set for as long as this view is reading.
    EXPECT_TRUE(ReadingActive);
    // A second press during a reading only logs; it does not start a second reading.
    FView.ReadData();   // pressed again while it reads
    EXPECT_TRUE(FLog.Contains(QStringLiteral("уже читается: повторное чтение не начато.")));
    ASSERT_TRUE(WaitFor([&] { return !FView.Reading(); }, 120000));
    EXPECT_FALSE(ReadingActive);
    EXPECT_EQ(Count("GLT2REALDATA"), QStringLiteral("1"));
    EXPECT_EQ(Count("GLT2DAYSDATA"), QStringLiteral("3"));
    EXPECT_EQ(Count("GLT2HOURSDATA"), QStringLiteral("4"));
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM BIGDATA WHERE CID=7 AND TYPE=3;"), QStringLiteral("1"));
    EXPECT_NE(FFile.Value("SELECT NUMBER FROM COUNTER WHERE ID=7;"), QStringLiteral("0"));
    EXPECT_FALSE(TopNodes().isEmpty());
    ASSERT_TRUE(FView.Config().has_value());
    const TGLT2Config &c = *FView.Config();
    // RDLIST packs three values into one number; for example DSAR 3, TSAR 2, SSAR 1 gives 3 + 512
    // + 65536 = 66051.
    EXPECT_EQ(FFile.Value("SELECT RDLIST FROM COUNTER WHERE ID=7;"),
              QString::number(c.DSAR() + 256 * c.TSAR() + 65536 * c.SSAR()));

    // A second reading stores nothing twice.
    FView.ReadData();
    ASSERT_TRUE(WaitFor([&] { return !FView.Reading(); }, 120000));
    EXPECT_EQ(Count("GLT2DAYSDATA"), QStringLiteral("3"));
}

} // namespace

namespace {

// "Отчет" over the accumulated period: the form chosen, the scheme names of
// the stored configuration, shown in the preview.
TEST_F(Glt2ViewTest, TheReportButtonShowsTheChosenFormInThePreview)
{
    TSimProcess sim({"--model", "glt2", "--now", "2024-03-31 14:23", "--days", "35", "--hours", "2"});
    ASSERT_TRUE(sim.Running());
    Bind(sim.Line());
    FView.ReadData();
    ASSERT_TRUE(WaitFor([&] { return !FView.Reading(); }, 120000));

    // The report button stays disabled until the accumulation period is turned on.
    EXPECT_FALSE(FView.ReportButton()->isEnabled());
    FView.AccumPeriod()->SetChecked(true);
    EXPECT_TRUE(FView.ReportButton()->isEnabled());
    EXPECT_TRUE(FView.ReportForms()->isEnabled());
    FView.AccumPeriod()->FromPicker()->setDate(QDate(2024, 3, 1));
    FView.AccumPeriod()->ToPicker()->setDate(QDate(2024, 3, 31));
    // Selects the second report form before the button is pressed.
    FView.ReportForms()->setCurrentIndex(1);

    std::optional<TPreparedReport> shown;
    Reports().OnPreview = [&](const TPreparedReport &report) { shown = report; };
    FView.ReportButton()->click();
    Reports().OnPreview = nullptr;
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->Title, QStringLiteral("Отчетная ведомость за потребленное тепло по прибору Котельная 1 контур 2"));
    const QString text = ReportTexts(*shown).join(u'\n');
    // The report names system 2 by the execution name derived from the stored configuration.
    EXPECT_TRUE(text.contains(ExecutionName2(FView.Config()->Modif2()) + QStringLiteral(" система 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("30.03.2024"))) << text.toStdString();
    EXPECT_FALSE(Reports().Running());
}

} // namespace
