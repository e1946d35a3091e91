// The ZMV-1 view: a GLT-2 reading with the ZMV-1's own configuration row,
// and the subscriber card that ZMV-1 and ZMV-1 v2 views share.
#include "core/MeterKinds.h"
#include "storage/CounterDB.h"
#include "views/zmv1/Zmv1CardPanel.h"
#include "views/zmv1/Zmv1WorkerForm.h"

#include "SimProcess.h"
#include "support/SerialMeter.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"
#include "support/TestWait.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class Zmv1ViewTest : public ::testing::Test {
protected:
    void Bind(const QString &port = QStringLiteral("/dev/null"), bool card = true)
    {
        FMeter = SerialMeter(port);
        FMeter->ctype = mkZMV1;
        FMeter->number = QStringLiteral("0");
        FFile.Db().UpdateIBQueryValues(
            "INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER, ADDRESS, LINETYPE) VALUES (7, ?, 6, '0', 1, 1)", {FMeter->name});
        if (card)
            FFile.Db().UpdateIBQuery("INSERT INTO ZMV1INFO (CID) VALUES (7);");
        FView.FData = FMeter;
        FView.FDataBase = &FFile.Db();
        FView.FirstBuildTree();
    }
    QString Value(const char *query) { return FFile.Value(QLatin1String(query)); }
    TZmv1CardPanel &Card() { return *FView.Card(); }
    // Typing into an edit and leaving it, as the user does.
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->textEdited(text);
    }
    static void Leave(QLineEdit *edit) { emit edit->editingFinished(); }

    TTestSettings FSettings;
    TTestLog FLog;
    TTestDatabase FFile;
    PCounterData FMeter;
    TZMV1WorkerForm FView;
};

TEST_F(Zmv1ViewTest, AReadingFillsTheGlt2TablesAndKeepsTheZmv1Configuration)
{
    TSimProcess sim({"--model", "zmv1", "--now", "2024-02-28 14:23", "--days", "3", "--hours", "4"});
    ASSERT_TRUE(sim.Running());
    Bind(sim.Line());
    FView.ReadData();
    ASSERT_TRUE(WaitFor([&] { return !FView.Reading(); }, 120000));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2REALDATA WHERE CID=7;"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2DAYSDATA WHERE CID=7;"), "3");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2HOURSDATA WHERE CID=7;"), "4");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM BIGDATA WHERE CID=7 AND TYPE=6;"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM BIGDATA WHERE CID=7 AND TYPE=3;"), "0");
    ASSERT_GE(FView.InfoTree()->topLevelItemCount(), 3);
    EXPECT_TRUE(FView.InfoTree()->topLevelItem(1)->child(0)->text(0).startsWith("Исполнение "));
}

TEST_F(Zmv1ViewTest, TheTreeNamesOnlyTheExecutionsAZmv1Has)
{
    const std::pair<int, const char *> system1[] = {{0, "U0"}, {10, "R0"}, {13, "A12"}, {14, ""}};
    for (const auto &[code, name] : system1)
        EXPECT_EQ(Zmv1ExecutionName1(code), QLatin1String(name)) << code;
    const std::pair<int, const char *> system2[] = {{3, "A1"}, {8, ""}, {9, "A5"}, {10, ""}};
    for (const auto &[code, name] : system2)
        EXPECT_EQ(Zmv1ExecutionName2(code), QLatin1String(name)) << code;
}

TEST_F(Zmv1ViewTest, TheCardTabShowsTheCardInsteadOfTheGrid)
{
    Bind();
    ASSERT_EQ(FView.findChild<QTabBar *>()->count(), 6);
    FView.findChild<QTabBar *>()->setCurrentIndex(0);
    EXPECT_FALSE(Card().isHidden());
    EXPECT_TRUE(FView.Grid()->isHidden());
    FView.findChild<QTabBar *>()->setCurrentIndex(2);   // daily values
    EXPECT_TRUE(Card().isHidden());
    EXPECT_FALSE(FView.Grid()->isHidden());
}

TEST_F(Zmv1ViewTest, AnEditIsSavedWhenLeftAndAnEmptyLoadAsZero)
{
    Bind();
    EXPECT_FALSE(Card().Button1->isEnabled());
    Type(Card().Potrebitel, "ООО \"Тепло\" O'Brien");
    EXPECT_TRUE(Card().Button1->isEnabled());
    Type(Card().FLoads[0], " ");
    Type(Card().FLoads[1], "1,25");
    Leave(Card().Potrebitel);
    EXPECT_FALSE(Card().Button1->isEnabled());
    EXPECT_EQ(Value("SELECT POTREBITEL_NAME FROM ZMV1INFO WHERE CID=7;"), "ООО \"Тепло\" O'Brien");
    EXPECT_EQ(Value("SELECT Q_OTOP FROM ZMV1INFO WHERE CID=7;").toDouble(), 0.0);
    EXPECT_EQ(Value("SELECT Q_VENT FROM ZMV1INFO WHERE CID=7;").toDouble(), 1.25);

    // A new view shows what was saved.
    TZmv1CardPanel again;
    again.LoadCard(FFile.Db(), FMeter);
    EXPECT_EQ(again.Potrebitel->text(), "ООО \"Тепло\" O'Brien");
    EXPECT_EQ(again.FLoads[1]->text(), "1.25");
    EXPECT_FALSE(again.Button1->isEnabled());
}

TEST_F(Zmv1ViewTest, APickedOrganisationIsSavedAndACancelledPickKeepsIt)
{
    FFile.Db().UpdateIBQuery("INSERT INTO TEPLOORG (ID, NAME) VALUES (5, 'Теплосеть');");
    Bind();
    std::optional<TDatasData> answer = TDatasData{5, QStringLiteral("Теплосеть")};
    Card().OnPickReference = [&](const QString &table, const QString &, qint64) {
        EXPECT_EQ(table, "TEPLOORG");
        return answer;
    };
    Card().PickReference(1);
    EXPECT_EQ(Card().FReferences[1]->text(), "Теплосеть");
    EXPECT_EQ(Value("SELECT TSO_NAME_ID FROM ZMV1INFO WHERE CID=7;"), "5");
    answer.reset();
    Card().PickReference(1);
    Type(Card().tGraph, "95/70");
    Leave(Card().tGraph);
    EXPECT_EQ(Value("SELECT TSO_NAME_ID FROM ZMV1INFO WHERE CID=7;"), "5");
}

TEST_F(Zmv1ViewTest, TheReportFormPickedIsNamedAndSaved)
{
    Bind();
    const QString id = Value("SELECT FIRST 1 ID FROM REPORTS WHERE REPORTTYPE=2 ORDER BY ID;");
    ASSERT_FALSE(id.isEmpty());
    Card().OnPickReport = [&](qint64 current) {
        EXPECT_EQ(current, 0);
        return id.toLongLong();
    };
    Card().PickReport();
    EXPECT_EQ(Card().ReportForm->text(), Value("SELECT FIRST 1 TRIM(NAME) FROM REPORTS WHERE REPORTTYPE=2 ORDER BY ID;"));
    EXPECT_EQ(Value("SELECT REPORT_ID FROM ZMV1INFO WHERE CID=7;"), id);
}

TEST_F(Zmv1ViewTest, AMeterWithoutACardRowKeepsNone)
{
    Bind(QStringLiteral("/dev/null"), false);
    EXPECT_TRUE(Card().Potrebitel->text().isEmpty());
    Type(Card().Potrebitel, "Кто-то");
    Leave(Card().Potrebitel);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM ZMV1INFO;"), "0");
}

} // namespace
