#include "core/MeterKinds.h"
#include "core/ReadQueue.h"
#include "services/CounterOptions.h"
#include "services/IntervalTimer.h"
#include "services/ReadingClaim.h"
#include "shell/HierarchyTree.h"
#include "shell/OptionTree.h"
#include "views/CounterForm.h"

#include "ShellFixture.h"

#include <QDir>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A meter view that records what the window asks of it.
class TRecordingView : public TAbstructCounterForm {
public:
    using TAbstructCounterForm::TAbstructCounterForm;
    void FirstBuildTree() override { ++Built; }
    void ReadData() override
    {
        ++Reads;
        FData->number = QStringLiteral("0000000777");   // what a device would report
        OnDataChanged();
    }
    void StopRead() override { ++Stops; }
    void ApplyTexts() override { ++Texts; }
    void GenerateHTMLReport(int EdSchType) override
    {
        Reports << EdSchType;
        if (DuringReport)
            DuringReport();
    }
    int Built = 0, Reads = 0, Stops = 0, Texts = 0;
    QList<int> Reports;
    std::function<void()> DuringReport;
};

// What the window hands to the background reader.
class TRecordingQueue : public TReadQueue {
public:
    void AddTime(int day, int hour, int minute) override { Times << QList<int>{day, hour, minute}; }
    void AddCounter(std::int64_t id) override { Counters << id; }
    void StartRead() override { ++Starts; }
    QList<QList<int>> Times;
    QList<qint64> Counters;
    int Starts = 0;
};

class MainWindowTest : public ShellFixture, public ::testing::Test {
protected:
    void SetUp() override
    {
        FGlt2View = RegisterCounterForm(TViewKind::Glt2, [](QWidget *parent) { return new TRecordingView(parent); });
        FGlt2V3View = RegisterCounterForm(TViewKind::Glt2V3, nullptr);
        FRdx14View = RegisterCounterForm(TViewKind::Rdx14, nullptr);
    }
    void TearDown() override
    {
        Close();
        RegisterCounterForm(TViewKind::Glt2, FGlt2View);
        RegisterCounterForm(TViewKind::Glt2V3, FGlt2V3View);
        RegisterCounterForm(TViewKind::Rdx14, FRdx14View);
    }
    // The program's own views, back after the test.
    TCounterFormCreator FGlt2View, FGlt2V3View, FRdx14View;
    // The texts of the children of a node (the top level for an invalid index).
    QStringList Children(const QModelIndex &parent = {})
    {
        QStringList texts;
        const QAbstractItemModel *model = FWindow->Tree()->Model();
        for (int row = 0; row < model->rowCount(parent); ++row)
            texts << model->index(row, 0, parent).data().toString();
        return texts;
    }
    QModelIndex Node(const QString &text)
    {
        const auto found = FWindow->Tree()->Model()->match(FWindow->Tree()->Model()->index(0, 0), Qt::DisplayRole,
                                                            text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    void Focus(const QString &text) { FWindow->Tree()->setCurrentIndex(Node(text)); }
    // The window's command of this text, or none.
    QAction *Action(const QString &text) const
    {
        for (QAction *action : FWindow->findChildren<QAction *>())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    TRecordingView *CurrentView() { return dynamic_cast<TRecordingView *>(FWindow->Tabs()->currentWidget()); }
    // Opens the menu of a tab as a right click does and picks an entry of it.
    void RightClickTab(int tab, const QString &entry)
    {
        QTabBar *bar = FWindow->Tabs()->tabBar();
        QTimer::singleShot(0, [entry] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *action : menu->actions())
                if (action->text() == entry)
                    action->trigger();
            menu->close();
        });
        emit bar->customContextMenuRequested(bar->tabRect(tab).center());
    }
};

TEST_F(MainWindowTest, TheHierarchyLoadsSortsAndShowsItsNodes)
{
    AddNode(1, 0, mkGroup, QStringLiteral("Северный"));
    AddNode(2, 5, mkGLT2, QStringLiteral("Котельная"), 3, QStringLiteral("0000000042"));   // its group comes later
    AddNode(3, 5, mkGroup, QStringLiteral("Восточный"));                                    // a group stays on top
    AddNode(4, 1, mkCalcReader, QStringLiteral("Считыватель"), 9, QStringLiteral("7"));
    AddNode(5, 0, mkGroup, QStringLiteral("Южный"));
    AddNode(6, 1, mkZMV1, QStringLiteral("Baza"), 254, QStringLiteral("0000000001"));
    AddNode(7, 1, mkGLT2, QStringLiteral("abc"), 1, QStringLiteral("0000000002"));
    Open();

    EXPECT_EQ(Children(), (QStringList{QStringLiteral("Восточный"), QStringLiteral("Северный"), QStringLiteral("Южный")}));
    // Code-value order: Latin capitals, Latin small letters, then Cyrillic.
    EXPECT_EQ(Children(Node(QStringLiteral("Северный"))),
              (QStringList{QStringLiteral("Baza [254: 0000000001]"), QStringLiteral("abc [1: 0000000002]"),
                           QStringLiteral("Считыватель")}));
    EXPECT_EQ(Children(Node(QStringLiteral("Южный"))), QStringList{QStringLiteral("Котельная [3: 0000000042]")});

    const QModelIndex meter = Node(QStringLiteral("Котельная [3: 0000000042]"));
    EXPECT_TRUE(meter.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(meter.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0x00, 0x65, 0x24));
    EXPECT_FALSE(meter.data(Qt::DecorationRole).value<QIcon>().isNull());
    const QModelIndex group = Node(QStringLiteral("Южный"));
    EXPECT_FALSE(group.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(FWindow->Tree()->isExpanded(group));

    const PCounterData record = FWindow->Tree()->Record(2);
    ASSERT_TRUE(record);
    EXPECT_EQ(std::tuple(record->node, record->number, record->address, record->LineType),
              std::tuple(qint64(5), QStringLiteral("0000000042"), std::uint8_t(3), std::int16_t(ltRS232)));
}

TEST_F(MainWindowTest, CheckingANodeChecksEveryDescendant)
{
    AddNode(1, 0, mkGroup, QStringLiteral("A"));
    AddNode(2, 1, mkGroup, QStringLiteral("B"));
    AddNode(3, 2, mkGLT2, QStringLiteral("m1"));
    AddNode(4, 1, mkGLT2, QStringLiteral("m2"));
    AddNode(5, 0, mkGLT2, QStringLiteral("m3"));
    Open();
    THierarchyTree *tree = FWindow->Tree();
    EXPECT_FALSE(tree->AnyChecked());
    tree->Model()->setData(Node(QStringLiteral("A")), Qt::Checked, Qt::CheckStateRole);
    for (const char *name : {"B", "m1 [0: 0]", "m2 [0: 0]"})
        EXPECT_EQ(Node(QLatin1String(name)).data(Qt::CheckStateRole).toInt(), Qt::Checked) << name;
    EXPECT_EQ(Node(QStringLiteral("m3 [0: 0]")).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    QList<qint64> ids;
    for (const PCounterData &m : tree->Meters(true))
        ids << m->ID;
    EXPECT_EQ(ids, (QList<qint64>{3, 4}));
    tree->Model()->setData(Node(QStringLiteral("B")), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(Node(QStringLiteral("m1 [0: 0]")).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(Node(QStringLiteral("A")).data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
}

TEST_F(MainWindowTest, MeterCommandsWithoutAMeterAskForOne)
{
    AddNode(1, 0, mkGroup, QStringLiteral("A"));
    Open();
    const QString select = QStringLiteral("Выберите прибор, пожалуйста.");
    FWindow->ReadCounter();
    FWindow->StopRead();
    FWindow->WriteCounter();
    FWindow->StartReport();
    EXPECT_EQ(CountLogged(select), 4);
    Focus(QStringLiteral("A"));
    FWindow->ReadCounter();
    FWindow->StartReport();
    EXPECT_EQ(CountLogged(select), 6);
    EXPECT_EQ(FWindow->Tabs()->count(), 0);
}

TEST_F(MainWindowTest, TabsOpenOncePerMeterAndFollowTheFocus)
{
    AddNode(1, 0, mkGLT2, QStringLiteral("first"), 1, QStringLiteral("11"));
    AddNode(2, 0, mkGLT2, QStringLiteral("second"), 2, QStringLiteral("22"));
    AddNode(3, 0, mkRDX14, QStringLiteral("controller"));
    Open();
    THierarchyTree *tree = FWindow->Tree();
    auto *first = dynamic_cast<TRecordingView *>(FWindow->OpenTab(tree->Record(1)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Built, 1);
    EXPECT_EQ(first->FData, tree->Record(1));
    EXPECT_EQ(first->FDataBase, FWindow->DataBase());
    FWindow->OpenTab(tree->Record(2));
    EXPECT_EQ(FWindow->Tabs()->count(), 2);
    EXPECT_EQ(FWindow->Tabs()->tabText(1), QStringLiteral("second"));

    // Double-clicking a meter whose tab is open only activates the tab.
    EXPECT_EQ(FWindow->OpenTab(tree->Record(1)), first);
    EXPECT_EQ(FWindow->Tabs()->count(), 2);
    EXPECT_EQ(first->Built, 1);
    EXPECT_EQ(CurrentView(), first);

    // Activating a tab focuses its node; focusing a node activates its tab.
    FWindow->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(tree->FocusedRecord(), tree->Record(2));
    Focus(QStringLiteral("first [1: 11]"));
    EXPECT_EQ(CurrentView(), first);

    // A kind without a view of its own opens nothing.
    EXPECT_EQ(FWindow->OpenTab(tree->Record(3)), nullptr);
    EXPECT_EQ(FWindow->Tabs()->count(), 2);
    EXPECT_TRUE(Logged(QStringLiteral("controller")));

    // The tab menu closes the tab right-clicked, not the active one.
    FWindow->Tabs()->setCurrentIndex(1);
    RightClickTab(0, QStringLiteral("Закрыть"));
    EXPECT_EQ(FWindow->Tabs()->count(), 1);
    EXPECT_EQ(FWindow->Tabs()->tabText(0), QStringLiteral("second"));
}

TEST_F(MainWindowTest, ReadCounterHandsTheViewTheCurrentRecordAfterAReload)
{
    AddNode(1, 0, mkGLT2, QStringLiteral("meter"), 1, QStringLiteral("11"));
    Open();
    Focus(QStringLiteral("meter [1: 11]"));
    FWindow->ReadCounter();
    TRecordingView *view = CurrentView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Reads, 1);
    EXPECT_TRUE(Logged(QStringLiteral("Старт чтения прибора \"meter\";")));
    EXPECT_TRUE(Node(QStringLiteral("meter [1: 0000000777]")).isValid());   // the node follows the reading

    const PCounterData before = view->FData;
    FWindow->DataBase()->UpdateIBQuery("UPDATE COUNTER SET NAME='renamed' WHERE ID=1;");
    FWindow->LoadTree();
    EXPECT_EQ(before->name, QStringLiteral("meter"));   // the view's record outlives the reload
    Focus(QStringLiteral("renamed [1: 11]"));   // the reload shows the stored number again
    FWindow->ReadCounter();
    EXPECT_EQ(view->Reads, 2);
    EXPECT_EQ(view->FData->name, QStringLiteral("renamed"));
}

// The interval thread or the push server reads the meter right now: Read
// says so instead of starting a second conversation with the device.
TEST_F(MainWindowTest, ReadCounterOnAMeterBeingReadSaysSo)
{
    AddNode(1, 0, mkGLT2, QStringLiteral("meter"), 1, QStringLiteral("11"));
    Open();
    Focus(QStringLiteral("meter [1: 11]"));
    {
        const TReadingClaim background(1);
        FWindow->ReadCounter();
        ASSERT_NE(CurrentView(), nullptr);
        EXPECT_EQ(CurrentView()->Reads, 0);
        EXPECT_TRUE(Logged(QStringLiteral("Прибор \"meter\" [11] уже читается: повторное чтение не начато.")));
    }
    FWindow->ReadCounter();
    EXPECT_EQ(CurrentView()->Reads, 1);
    EXPECT_EQ(CountLogged(QStringLiteral("Старт чтения прибора \"meter\";")), 1);
}

TEST_F(MainWindowTest, ReadAllCountersAsksAndQueuesTheChosenMeters)
{
    AddNode(1, 0, mkGroup, QStringLiteral("G"));
    AddNode(2, 1, mkGLT2, QStringLiteral("a"), 1, QStringLiteral("0000000001"));
    AddNode(3, 1, mkGLT2, QStringLiteral("b"), 2, QStringLiteral("0000000002"));
    AddNode(4, 0, mkZMV1, QStringLiteral("c"), 3, QStringLiteral("0000000003"));
    Open();
    TRecordingQueue queue;
    FWindow->SetIntervalTimer(&queue);
    QStringList asked;
    bool answer = false;
    FWindow->FConfirm = [&](const QString &text, const QString &title) {
        asked << text << title;
        return answer;
    };

    FWindow->ReadAllCounters();   // nothing checked: every meter, and Cancel
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Добавить в очередь чтения все приборы?"),
                                  QStringLiteral("Получение данных всех приборов")}));
    EXPECT_TRUE(queue.Counters.isEmpty());

    answer = true;
    asked.clear();
    FWindow->Tree()->Model()->setData(Node(QStringLiteral("G")), Qt::Checked, Qt::CheckStateRole);
    FWindow->ReadAllCounters();
    EXPECT_EQ(asked.value(0), QStringLiteral("Добавить в очередь чтения помеченные приборы?"));
    EXPECT_EQ(queue.Counters, (QList<qint64>{2, 3}));
    EXPECT_EQ(queue.Starts, 1);
    EXPECT_TRUE(Logged(QStringLiteral("Прибор b [0000000002] добавлен в очередь получения данных")));
    FWindow->SetIntervalTimer(nullptr);
}

TEST_F(MainWindowTest, ReadAllCountersOnAnEmptyTreeQueuesNothing)
{
    Open();
    TRecordingQueue queue;
    FWindow->SetIntervalTimer(&queue);
    QString title;
    FWindow->FConfirm = [&](const QString &, const QString &t) { title = t; return true; };
    FWindow->ReadAllCounters();
    EXPECT_EQ(title, QStringLiteral("Получение данных всех приборов"));
    EXPECT_TRUE(queue.Counters.isEmpty());
    FWindow->SetIntervalTimer(nullptr);
}

TEST_F(MainWindowTest, StartReportAsksForTheUnitsAndHasTheViewWriteItsPage)
{
    RegisterCounterForm(TViewKind::Glt2V3, [](QWidget *parent) { return new TRecordingView(parent); });
    AddNode(1, 0, mkGroup, QStringLiteral("A"));
    AddNode(2, 1, mkGLT2, QStringLiteral("meter"), 1, QStringLiteral("11"));
    AddNode(3, 1, mkGLT2v2, QStringLiteral("v2"), 2, QStringLiteral("22"));
    Open();
    QAction *report = Action(QStringLiteral("Сформировать отчет"));
    ASSERT_NE(report, nullptr);
    Focus(QStringLiteral("A"));
    EXPECT_FALSE(report->isEnabled());
    Focus(QStringLiteral("meter [1: 11]"));
    EXPECT_TRUE(report->isEnabled());

    int asked = 0;
    int choice = 0;
    FWindow->FChooseUnits = [&] { ++asked; return choice; };
    report->trigger();
    TRecordingView *view = CurrentView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Reports, QList<int>{0});
    const QString start = QStringLiteral("Старт формирования отчета по прибору \"meter\".");
    const QString stop = QStringLiteral("Окончено формирование отчета по прибору \"meter\".");
    EXPECT_TRUE(Logged(start));
    EXPECT_TRUE(Logged(stop));

    // The minute clock rests while the report runs, and only then.
    bool paused = false;
    view->DuringReport = [&] { paused = FWindow->FStopAutoReadTimer; };
    choice = 1;
    FWindow->StartReport();
    EXPECT_TRUE(paused);
    EXPECT_FALSE(FWindow->FStopAutoReadTimer);
    EXPECT_EQ(view->Reports, (QList<int>{0, 1}));

    // Closing the unit dialog ends the command.
    choice = -1;
    FWindow->StartReport();
    EXPECT_EQ(view->Reports, (QList<int>{0, 1}));
    EXPECT_EQ(CountLogged(start), 2);
    EXPECT_EQ(CountLogged(stop), 2);
    EXPECT_FALSE(FWindow->FStopAutoReadTimer);

    // A GLT-2 v2 needs no choice: its report always gets 0.
    Focus(QStringLiteral("v2 [2: 22]"));
    FWindow->StartReport();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(CurrentView()->Reports, QList<int>{0});
    EXPECT_TRUE(Logged(QStringLiteral("Окончено формирование отчета по прибору \"v2\".")));
}

TEST_F(MainWindowTest, TheMinuteClockHandsTheCurrentMinuteOnce)
{
    Open();
    QList<QTimer *> clocks = FWindow->findChildren<QTimer *>();
    clocks.removeIf([](const QTimer *t) { return t->interval() != 1000; });
    ASSERT_EQ(clocks.size(), 1) << "the clock ticks every second";
    int ticks = 0;
    const QObject counting;
    QObject::connect(clocks[0], &QTimer::timeout, &counting, [&] { ++ticks; });
    TRecordingQueue queue;
    FWindow->SetIntervalTimer(&queue);
    ASSERT_TRUE(WaitFor([&] { return !queue.Times.isEmpty(); }));
    const QDateTime now = QDateTime::currentDateTime();
    const QList<int> first = queue.Times.first();
    EXPECT_TRUE(first == (QList<int>{now.date().day(), now.time().hour(), now.time().minute()})
                || first[2] == now.addSecs(-60).time().minute())
        << first[0] << " " << first[1] << ":" << first[2];
    const int handedOver = ticks;
    ASSERT_TRUE(WaitFor([&] { return ticks >= handedOver + 2; }));   // ticks that find the minute handed over
    for (int i = 1; i < queue.Times.size(); ++i)
        EXPECT_NE(queue.Times[i], queue.Times[i - 1]);
    FWindow->SetIntervalTimer(nullptr);
}

TEST_F(MainWindowTest, AMinuteThatPassesWhileTheClockIsPausedIsNeverHandedOver)
{
    Open();
    TRecordingQueue queue;
    FWindow->SetIntervalTimer(&queue);
    const QDate day(2026, 3, 1);
    FWindow->ClockTick(QDateTime(day, QTime(10, 5, 1)));
    FWindow->ClockTick(QDateTime(day, QTime(10, 5, 59)));
    FWindow->FStopAutoReadTimer = true;
    FWindow->ClockTick(QDateTime(day, QTime(10, 6, 0)));
    FWindow->FStopAutoReadTimer = false;
    FWindow->ClockTick(QDateTime(day, QTime(10, 6, 30)));
    FWindow->ClockTick(QDateTime(day, QTime(10, 7, 0)));
    EXPECT_EQ(queue.Times, (QList<QList<int>>{{1, 10, 5}, {1, 10, 7}}));
    FWindow->SetIntervalTimer(nullptr);
}

TEST_F(MainWindowTest, ReadAllCountersWakesTheIntervalThreadWhichReadsTheMeters)
{
    AddNode(1, 0, mkGroup, QStringLiteral("G"));
    AddNode(2, 1, mkGLT2, QStringLiteral("a"), 1, QStringLiteral("0000000001"));
    Open();
    ASSERT_NE(FWindow->IntervalThread(), nullptr);
    FWindow->FConfirm = [](const QString &, const QString &) { return true; };
    FWindow->ReadAllCounters();
    EXPECT_TRUE(Logged(QStringLiteral("Окончено чтение даных по прибору \"a:[0000000001]")));   // no port: read and ended
}

TEST_F(MainWindowTest, FocusingAMeterShowsItsOptionsAndTheScheduleCommandIsOn)
{
    AddNode(1, 0, mkGroup, QStringLiteral("G"));
    AddNode(2, 1, mkZMV1, QStringLiteral("a"), 1, QStringLiteral("0000000001"));
    Open();
    Focus(QStringLiteral("a [1: 0000000001]"));
    EXPECT_EQ(FWindow->OptionTree()->Label(), QStringLiteral("[ЗМВ-1]   a"));
    EXPECT_GT(FWindow->OptionTree()->List()->topLevelItemCount(), 0);
    FWindow->OptionTree()->AcceptText(FWindow->OptionTree()->Row(opAddress), QStringLiteral("9"));
    EXPECT_TRUE(Node(QStringLiteral("a [9: 0000000001]")).isValid()) << "the hierarchy shows the new address";
    Focus(QStringLiteral("G"));
    EXPECT_EQ(FWindow->OptionTree()->List()->topLevelItemCount(), 0);
    const auto actions = FWindow->findChildren<QAction *>();
    const auto setAllTime = std::find_if(actions.begin(), actions.end(), [](QAction *a) {
        return a->text() == QStringLiteral("Установить интервал чтения для всех приборов");
    });
    ASSERT_NE(setAllTime, actions.end());
    EXPECT_TRUE((*setAllTime)->isEnabled());
}

TEST_F(MainWindowTest, AMissingDatabaseLeavesAnEmptyTreeAndMeterCommandsAskForAMeter)
{
    FFile.Close();
    QFile::remove(FFile.Path());
    Open();
    EXPECT_TRUE(Logged(FFile.Path()));
    EXPECT_EQ(FWindow->Tree()->Model()->rowCount(), 0);
    FWindow->ReadCounter();
    EXPECT_TRUE(Logged(QStringLiteral("Выберите прибор, пожалуйста.")));
}

} // namespace

namespace {

// "Формировать отчет Excel по всем приборам" writes the register of the
// meters and opens it; the minute clock goes on afterwards.
TEST_F(MainWindowTest, TheRegisterIsWrittenAndOpened)
{
    AddNode(1, 0, mkGroup, QStringLiteral("Район"));
    AddNode(2, 1, mkGLT2, QStringLiteral("Котельная"), 1, QStringLiteral("2301457"));
    Open();
    QStringList opened;
    FWindow->FOpenFile = [&](const QString &file) { opened << file; };
    FWindow->ExcelStartReport();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened[0]).fileName().startsWith(QStringLiteral("reestr")));
    EXPECT_TRUE(QFile::exists(opened[0]));
    EXPECT_TRUE(Logged(QStringLiteral("Сформирован реестр ") + opened[0]));
    EXPECT_FALSE(FWindow->FStopAutoReadTimer);
    QFile::remove(opened[0]);
}

// The copy is made while the window has the database open, beside it.
TEST_F(MainWindowTest, TheBackupCommandCopiesTheOpenDatabaseBesideIt)
{
    Open();
    QAction *backup = Action(QStringLiteral("Резервная копия базы данных"));
    ASSERT_NE(backup, nullptr);
    backup->trigger();
    EXPECT_TRUE(Logged(QStringLiteral("Резервная копия базы данных готова: ") + FFile.Path() + u'.'));
    EXPECT_EQ(QDir(FFile.Dir()).entryList({QStringLiteral("HMETER.HDB.*.fbk")}, QDir::Files).size(), 1);
}

} // namespace
