#include "core/MeterKinds.h"
#include "shell/CounterEdit.h"
#include "shell/CounterEditItems.h"
#include "storage/CounterDB.h"
#include "views/NameDelegate.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class CounterEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FEditor.FShow = [] {};
        FEditor.FPrompt.Confirm = [this](const QString &text, const QString &) {
            FAsked << text;
            return FAnswer;
        };
        FEditor.FPrompt.Inform = [this](const QString &text, const QString &) { FTold << text; };
        FEditor.FPrompt.Warn = FEditor.FPrompt.Inform;
    }
    void Node(qint64 id, qint64 node, int kind, const QString &name, const QString &number = QStringLiteral("0"))
    {
        Db().UpdateIBQueryValues("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER) VALUES (?, ?, ?, ?, ?);",
                                 {id, node, kind, name, number});
    }
    TCounterDB &Db() { return FFile.Db(); }
    QString Value(const QString &query) { return FFile.Value(query); }
    // What the items of a side show, in order (children after their parent).
    QStringList Shown(QTreeWidget *tree)
    {
        const auto *delegate = static_cast<const TNameDelegate *>(tree->itemDelegate());
        QStringList texts;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            texts << delegate->Shown(tree->indexFromItem(*it));
        return texts;
    }
    QTreeWidgetItem *Item(QTreeWidget *tree, const QString &name)
    {
        const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    void FocusGroup(const QString &name) { FEditor.directTree->setCurrentItem(Item(FEditor.directTree, name)); }
    // Types a new name into an item as its in-place editor would leave it.
    void Rename(QTreeWidget *tree, const QString &from, const QString &to) { Item(tree, from)->setText(0, to); }

    TTestLog FLog;
    TTestDatabase FFile;
    TCounterEdit FEditor{FFile.Db()};
    bool FAnswer = true;
    QStringList FAsked, FTold;
};

TEST_F(CounterEditTest, OpensOnTheNodesOfTheMainTreeAndReportsNoChangeWhenNoneWasMade)
{
    Node(1, 0, mkGroup, QStringLiteral("Северный"));
    Node(2, 1, mkGroup, QStringLiteral("Котельная"));
    Node(3, 0, mkGroup, QStringLiteral("Восточный"));
    Node(10, 2, mkGLT2, QStringLiteral("b"), QStringLiteral("0000000042"));
    Node(11, 2, mkCalcReader, QStringLiteral("a"), QStringLiteral("7"));
    Node(12, 0, mkZMV1, QStringLiteral("top"));

    qint64 group = 2;
    EXPECT_FALSE(FEditor.Execute(group, 10));
    EXPECT_EQ(Shown(FEditor.directTree), (QStringList{"Восточный", "Северный", "Котельная"}));
    EXPECT_EQ(FEditor.directTree->currentItem()->text(0), QStringLiteral("Котельная"));
    EXPECT_EQ(Shown(FEditor.schetTree), (QStringList{"a", "b [0000000042]"}));
    EXPECT_EQ(FEditor.schetTree->currentItem()->text(0), QStringLiteral("b"));
    EXPECT_EQ(group, 10) << "the meter focused last";

    TCounterEdit top(Db());
    top.FShow = [] {};
    group = 0;
    EXPECT_FALSE(top.Execute(group, 12));
    EXPECT_EQ(top.directTree->currentItem(), nullptr);
    EXPECT_EQ(Shown(top.schetTree), QStringList{"top [0]"});
    top.FShow = [&] { top.directTree->setCurrentItem(Item(top.directTree, QStringLiteral("Северный"))); };
    group = 0;
    EXPECT_FALSE(top.Execute(group, 0));
    EXPECT_EQ(top.schetTree->topLevelItemCount(), 0);
    EXPECT_EQ(group, 1) << "without a meter, the group focused last";
}

// Groups nest at most five deep, whichever add is pressed.
TEST_F(CounterEditTest, GroupsAreAddedUnderTheFocusedOneUpToFiveLevels)
{
    FEditor.Open(0, 0);
    FEditor.AddCounter();   // nothing focused: at the top
    for (int level = 2; level <= 5; ++level)
        FEditor.AddCounter();   // each under the one just added, which has the focus
    EXPECT_EQ(Value("SELECT COUNT(*) FROM COUNTER WHERE TYPE=0;"), QStringLiteral("5"));
    int depth = 0;
    for (const QTreeWidgetItem *item = FEditor.directTree->currentItem(); item; item = item->parent()) {
        EXPECT_EQ(Value(QStringLiteral("SELECT NODE FROM COUNTER WHERE ID=%1;").arg(item->data(0, ceIdRole).toLongLong())),
                  item->parent() ? item->parent()->data(0, ceIdRole).toString() : QStringLiteral("0"));
        ++depth;
    }
    EXPECT_EQ(depth, 5);
    FEditor.AddCounter();
    FEditor.AddRootCounter();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM COUNTER;"), QStringLiteral("5")) << "nothing below level 5, nor at the top";

    FEditor.directTree->setCurrentItem(FEditor.directTree->topLevelItem(0));
    FEditor.AddRootCounter();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM COUNTER WHERE NODE=0;"), QStringLiteral("2"));
    EXPECT_EQ(Value("SELECT NAME FROM COUNTER WHERE ID=(SELECT MAX(ID) FROM COUNTER);"), QStringLiteral("Новое место"));
    EXPECT_TRUE(FEditor.Changed());
}

TEST_F(CounterEditTest, MetersOfEveryKindAreAddedToTheFocusedGroupOrAtTheTop)
{
    Node(1, 0, mkGroup, QStringLiteral("A"));
    FEditor.Open(0, 0);
    FEditor.ctNames->setCurrentIndex(0);
    FEditor.AddRealCounter();
    EXPECT_EQ(Value("SELECT NODE || ' ' || TYPE || ' ' || NAME FROM COUNTER WHERE TYPE<>0;"), QStringLiteral("0 1 ГЛТ-2"));

    FocusGroup(QStringLiteral("A"));
    QStringList entries;
    for (int i = 0; i < FEditor.ctNames->count(); ++i) {
        FEditor.ctNames->setCurrentIndex(i);
        entries << FEditor.ctNames->currentText();
        FEditor.AddRealCounter();
    }
    EXPECT_EQ(entries, (QStringList{"ГЛТ-2", "HLW-3", "РДХ 14", "QJ-4", "ГЛТ-2К", "ЗМВ-1", "ГЛТ-2 v2", "ЗМВ-1 v2"}));
    EXPECT_EQ(Value("SELECT LIST(TYPE, ',') FROM (SELECT TYPE FROM COUNTER WHERE NODE=1 ORDER BY ID);"),
              QStringLiteral("1,2,3,4,5,6,7,8"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM ZMV1INFO;"), QStringLiteral("2"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM BIGDATA WHERE TYPE=1;"), QStringLiteral("1"));
    EXPECT_EQ(FEditor.schetTree->topLevelItemCount(), 8);
    EXPECT_EQ(DefaultMeterName(), QStringLiteral("ЗМВ-1 v2")) << "the model list names new meters for the run";
    SetDefaultMeterName(QString());
}

TEST_F(CounterEditTest, NamesAreStoredAsTypedOrRefusedOrCut)
{
    Node(1, 0, mkGroup, QStringLiteral("A"));
    Node(10, 1, mkGLT2, QStringLiteral("m"));
    FEditor.Open(1, 10);
    Rename(FEditor.schetTree, QStringLiteral("m"), QStringLiteral("m"));
    EXPECT_FALSE(FEditor.Changed()) << "the same name runs nothing";

    const QString typed = QStringLiteral("x'); DELETE FROM COUNTER; -- \"Б\"");
    Rename(FEditor.schetTree, QStringLiteral("m"), typed);
    EXPECT_EQ(Value("SELECT NAME FROM COUNTER WHERE ID=10;"), typed);
    Rename(FEditor.directTree, QStringLiteral("A"), QStringLiteral("O'Brien "));
    EXPECT_EQ(Value("SELECT NAME || '|' FROM COUNTER WHERE ID=1;"), QStringLiteral("O'Brien |"));
    EXPECT_TRUE(FEditor.Changed());
    EXPECT_TRUE(FTold.isEmpty());

    Rename(FEditor.schetTree, typed, QStringLiteral("   "));
    EXPECT_EQ(Value("SELECT NAME FROM COUNTER WHERE ID=10;"), typed);
    EXPECT_EQ(FEditor.schetTree->topLevelItem(0)->text(0), typed) << "the item shows what is stored";
    EXPECT_EQ(FTold, QStringList{"Название не может быть пустым."});

    Rename(FEditor.schetTree, typed, QString(300, u'ж'));
    EXPECT_EQ(Value("SELECT NAME FROM COUNTER WHERE ID=10;"), QString(255, u'ж'));
    EXPECT_EQ(FTold.last(), QStringLiteral("Название длиннее 255 знаков и сокращено."));
}

TEST_F(CounterEditTest, ARememberedMeterMovesIntoTheFocusedGroup)
{
    Node(1, 0, mkGroup, QStringLiteral("A"));
    Node(2, 0, mkGroup, QStringLiteral("B"));
    Node(10, 1, mkGLT2, QStringLiteral("m"));
    FEditor.Open(1, 0);
    EXPECT_FALSE(FEditor.aPaste->isEnabled());
    FEditor.Remember();
    EXPECT_EQ(FTold, QStringList{"Ничего не выбрано"});
    FEditor.schetTree->setCurrentItem(FEditor.schetTree->topLevelItem(0));
    FEditor.Remember();
    EXPECT_TRUE(FEditor.aPaste->isEnabled());
    FocusGroup(QStringLiteral("B"));
    FEditor.Paste();
    EXPECT_EQ(Value("SELECT NODE FROM COUNTER WHERE ID=10;"), QStringLiteral("2"));
    EXPECT_EQ(Shown(FEditor.schetTree), QStringList{"m [0]"});
    EXPECT_TRUE(FEditor.Changed());
}

// A group goes with its groups and all their meters and rows, after the
// question and once whoever shows the meters lets them go.
TEST_F(CounterEditTest, DeletingAGroupTakesEverythingBelowIt)
{
    Node(1, 0, mkGroup, QStringLiteral("A"));
    Node(2, 1, mkGroup, QStringLiteral("B"));
    Node(3, 1, mkGroup, QStringLiteral("C"));
    Node(10, 1, mkGLT2, QStringLiteral("m1"));
    Node(11, 2, mkZMV1, QStringLiteral("m2"));
    Node(12, 3, mkGLT2v2, QStringLiteral("m3"));
    Node(13, 0, mkGLT2, QStringLiteral("outside"));
    for (int id : {10, 11, 12, 13})
        Db().UpdateIBQueryValues("INSERT INTO GLT2DAYSDATA (CID, DT) VALUES (?, '01.01.2024');", {id});
    Db().UpdateIBQuery("INSERT INTO GLT2V3DATADAY (CID, DT) VALUES (12, '01.01.2024');");
    QList<qint64> released;
    bool release = false;
    FEditor.FReleaseMeters = [&](const QList<qint64> &ids) {
        released = ids;
        return release;
    };
    FEditor.Open(1, 0);

    FAnswer = false;
    FEditor.DelCounter();
    EXPECT_EQ(FAsked, QStringList{"Удалить ветку \"A\"?"});
    EXPECT_TRUE(released.isEmpty()) << "declined: nothing asked of the tabs";

    FAnswer = true;
    FEditor.DelCounter();
    EXPECT_EQ(QSet<qint64>(released.begin(), released.end()), (QSet<qint64>{10, 11, 12}));
    EXPECT_EQ(FTold, QStringList{"Прибор сейчас читается: сначала остановите чтение."});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM COUNTER;"), QStringLiteral("7")) << "a meter being read stays";

    release = true;
    FEditor.DelCounter();
    EXPECT_EQ(Value("SELECT LIST(ID) FROM COUNTER;"), QStringLiteral("13"));
    EXPECT_EQ(Value("SELECT LIST(CID) FROM GLT2DAYSDATA;"), QStringLiteral("13"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2V3DATADAY;"), QStringLiteral("0"));
    EXPECT_EQ(FEditor.directTree->topLevelItemCount(), 0);
    EXPECT_EQ(Shown(FEditor.schetTree), QStringList{"outside [0]"}) << "no group focused: the top level";
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Удалено \"A\": приборов 3, записей")));
    EXPECT_TRUE(FEditor.Changed());
}

TEST_F(CounterEditTest, DeletingAMeterTakesAllItsRows)
{
    Node(1, 0, mkGroup, QStringLiteral("A"));
    Node(10, 1, mkGLT2, QStringLiteral("m1"));
    Node(11, 1, mkGLT2, QStringLiteral("m2"));
    Db().UpdateIBQuery("INSERT INTO INTERVALS (CID, PERIOD) VALUES (10, 0);");
    FEditor.Open(1, 0);
    FEditor.DelRealCounter();
    EXPECT_EQ(FTold, QStringList{"Ничего не выбрано"});
    FEditor.schetTree->setCurrentItem(Item(FEditor.schetTree, QStringLiteral("m1")));
    FEditor.DelRealCounter();
    EXPECT_EQ(FAsked, QStringList{"Удалить прибор \"m1\"?"});
    EXPECT_EQ(Value("SELECT LIST(ID) FROM COUNTER WHERE TYPE<>0;"), QStringLiteral("11"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM INTERVALS;"), QStringLiteral("0"));
    EXPECT_EQ(Shown(FEditor.schetTree), QStringList{"m2 [0]"});
}

} // namespace
