#include "core/MeterKinds.h"
#include "services/CounterOptions.h"
#include "shell/AboutBox.h"
#include "shell/CounterEdit.h"
#include "shell/HierarchyTree.h"
#include "shell/ModemList.h"
#include "views/ReadingControl.h"
#include "views/SelectData.h"
#include "views/SetPass.h"
#include "reports/ui/DesignerWindow.h"

#include "SimProcess.h"
#include "ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the modal dialog of type D that the next command opens, once it
// shows, then closes it.
template <class D>
void WhenShown(std::function<void(D &)> drive)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, drive] {
        if (auto *dialog = dynamic_cast<D *>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            drive(*dialog);
            dialog->accept();
        }
    });
    poll->start();
}

// The editor's questions are answered with OK; its notices are kept.
void Answering(TCounterEdit &editor, QStringList &told)
{
    editor.FPrompt.Confirm = [](const QString &, const QString &) { return true; };
    editor.FPrompt.Warn = [&told](const QString &text, const QString &) { told << text; };
    editor.FPrompt.Inform = editor.FPrompt.Warn;
}

void FocusGroup(TCounterEdit &editor, const QString &name)
{
    editor.directTree->setCurrentItem(editor.directTree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0));
}

class MainWindowDialogsTest : public ShellFixture, public ::testing::Test {
protected:
    QModelIndex Node(const QString &text)
    {
        const QAbstractItemModel *model = FWindow->Tree()->Model();
        return model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    void Focus(const QString &text) { FWindow->Tree()->setCurrentIndex(Node(text)); }
    QString Value(const QString &query)
    {
        TSelect q(*FWindow->DataBase(), query);
        return q->Eof() ? QString() : q->Fields(0).AsTrimmed();
    }
    QAction *Action(const QString &text)
    {
        for (QAction *action : FWindow->findChildren<QAction *>())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // Whether the meter's tab runs a reading.
    bool Reading(qint64 id)
    {
        for (int i = 0; i < FWindow->Tabs()->count(); ++i)
            if (FWindow->Tabs()->tabBar()->tabData(i).toLongLong() == id)
                for (QObject *child : FWindow->Tabs()->widget(i)->findChildren<QObject *>())
                    if (auto *control = dynamic_cast<TReadingControl *>(child); control && control->Reading())
                        return true;
        return false;
    }
};

TEST_F(MainWindowDialogsTest, EveryDialogOpensFromTheToolbar)
{
    Open();
    const auto opens = [&]<class D>(const char *action, const char *caption) {
        SCOPED_TRACE(action);
        QString title;
        WhenShown<D>([&](D &dialog) { title = dialog.windowTitle(); });
        QAction *command = Action(QString::fromUtf8(action));
        ASSERT_NE(command, nullptr);
        EXPECT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_EQ(title, QString::fromUtf8(caption));
    };
    opens.operator()<TCounterEdit>("Редактировать список приборов", "Редактирование иерархии приборов");
    opens.operator()<TSetPass>("Установка пароля администратора", "Установка пароля администратора");
    opens.operator()<TcModem>("Настройка модемов", "Список модемов");
    opens.operator()<ToProgramme>("О программе", "О программе");
    opens.operator()<TSelectData>("Обслуживающие организации", "Обслуживающие организации");
    opens.operator()<TSelectData>("Теплоснабжающие организации", "Теплоснабжающие организации");
    opens.operator()<TSelectData>("Источники теплоснабжения", "Источники теплоснабжения");
}

// Writing into a controller needs the administrator password; other kinds
// write without it.
TEST_F(MainWindowDialogsTest, WritingIntoAControllerAsksForThePassword)
{
    AddNode(1, 0, mkRDX14, QStringLiteral("controller"), 1, QStringLiteral("5"));
    AddNode(2, 0, mkCalcReader, QStringLiteral("reader"));
    Open();
    int asked = 0;
    bool right = false;
    FWindow->FAskPassword = [&] {
        ++asked;
        return right;
    };
    Focus(QStringLiteral("controller [1: 5]"));
    FWindow->WriteCounter();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(CountLogged(QStringLiteral("controller")), 0) << "a wrong password goes no further";
    right = true;
    FWindow->WriteCounter();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Logged(QStringLiteral("controller"))) << "on to the meter's tab";
    Focus(QStringLiteral("reader"));
    FWindow->WriteCounter();
    EXPECT_EQ(asked, 2);
}

// The tree is loaded again when the editor changed something, with the
// node last focused there focused; otherwise it stays as it is.
TEST_F(MainWindowDialogsTest, TheTreeFollowsTheEditor)
{
    AddNode(1, 0, mkGroup, QStringLiteral("A"));
    Open();
    Focus(QStringLiteral("A"));
    const PCounterData before = FWindow->Tree()->Record(1);
    WhenShown<TCounterEdit>([](TCounterEdit &) {});
    FWindow->EditCounter();
    EXPECT_EQ(FWindow->Tree()->Record(1), before) << "no change, no reload";

    WhenShown<TCounterEdit>([](TCounterEdit &editor) { editor.AddRealCounter(); });
    FWindow->EditCounter();
    const QModelIndex meter = Node(QStringLiteral("ГЛТ-2 [254: 0]"));
    ASSERT_TRUE(meter.isValid());
    EXPECT_EQ(meter.parent(), Node(QStringLiteral("A")));
    EXPECT_EQ(FWindow->Tree()->currentIndex(), meter);
}

// A meter added in the editor of an empty database reads from the device
// once its port is set.
TEST_F(MainWindowDialogsTest, AMeterAddedThroughTheEditorReadsFromTheSimulator)
{
    TSimProcess sim({"--model", "glt2", "--days", "3", "--hours", "4"});
    ASSERT_TRUE(sim.Running());
    Open();
    WhenShown<TCounterEdit>([](TCounterEdit &editor) {
        editor.AddRootCounter();
        editor.ctNames->setCurrentIndex(0);
        editor.AddRealCounter();
    });
    FWindow->EditCounter();
    const PCounterData meter = FWindow->Tree()->FocusedRecord();
    ASSERT_TRUE(meter);
    ASSERT_EQ(meter->ctype, mkGLT2);
    EXPECT_EQ(Node(QStringLiteral("ГЛТ-2 [254: 0]")).parent(), Node(QStringLiteral("Новое место")));
    ApplyOption(*FWindow->DataBase(), *meter, opCOMPort, sim.Line());
    FWindow->ReadCounter();
    ASSERT_TRUE(WaitFor([&] { return Reading(meter->ID); }, 5000));
    ASSERT_TRUE(WaitFor([&] { return !Reading(meter->ID); }, 120000));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM GLT2DAYSDATA WHERE CID=%1;").arg(meter->ID)), QStringLiteral("3"));
    EXPECT_EQ(Value(QStringLiteral("SELECT NUMBER FROM COUNTER WHERE ID=%1;").arg(meter->ID)), QStringLiteral("0020123456"));
}

// A meter that is being read is not deleted; once its reading has ended it
// goes, its tab first.
TEST_F(MainWindowDialogsTest, DeletingAGroupClosesItsMetersTabsButNotWhileOneIsRead)
{
    TSimProcess sim({"--model", "glt2", "--days", "40", "--hours", "72", "--reply-delay", "200"});
    ASSERT_TRUE(sim.Running());
    AddNode(1, 0, mkGroup, QStringLiteral("A"));
    AddNode(10, 1, mkGLT2, QStringLiteral("m"), 1);
    FFile.Db().UpdateIBQueryValues("UPDATE COUNTER SET COMPORT=?, BOUDRATE=? WHERE ID=10;", {sim.Line(), int(br9600)});
    Open();
    Focus(QStringLiteral("m [1: 0]"));
    FWindow->ReadCounter();
    ASSERT_TRUE(WaitFor([&] { return Reading(10); }, 5000));

    QStringList told;
    WhenShown<TCounterEdit>([&](TCounterEdit &editor) {
        Answering(editor, told);
        FocusGroup(editor, QStringLiteral("A"));
        editor.DelCounter();
    });
    FWindow->EditCounter();
    EXPECT_EQ(told, QStringList{"Прибор сейчас читается: сначала остановите чтение."});
    EXPECT_EQ(FWindow->Tabs()->count(), 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM COUNTER;"), QStringLiteral("2"));

    FWindow->StopRead();
    ASSERT_TRUE(WaitFor([&] { return !Reading(10); }, 60000));
    WhenShown<TCounterEdit>([&](TCounterEdit &editor) {
        Answering(editor, told);
        FocusGroup(editor, QStringLiteral("A"));
        editor.DelCounter();
    });
    FWindow->EditCounter();
    EXPECT_EQ(FWindow->Tabs()->count(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM COUNTER;"), QStringLiteral("0"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2REALDATA;"), QStringLiteral("0"));
    EXPECT_EQ(FWindow->Tree()->Model()->rowCount(), 0);
}

// The data before the date go for the checked meters, or for the focused
// one when none is checked; the rows of that day and later stay.
TEST_F(MainWindowDialogsTest, DelPerDeletesTheDataOfTheChosenMetersBeforeTheDate)
{
    AddNode(1, 0, mkGroup, QStringLiteral("G"));
    AddNode(10, 1, mkGLT2, QStringLiteral("m1"), 1);
    AddNode(11, 0, mkGLT2, QStringLiteral("m2"), 2);
    AddNode(12, 1, mkGLT2v2, QStringLiteral("m3"), 3);
    for (int id : {10, 11})
        for (const char *dt : {"01.01.2024", "14.03.2024", "15.03.2024", "20.03.2024"})
            FFile.Db().UpdateIBQueryValues("INSERT INTO GLT2DAYSDATA (CID, DT) VALUES (?, ?);", {id, QDateTime::fromString(QLatin1String(dt), "dd.MM.yyyy")});
    FFile.Db().UpdateIBQuery("INSERT INTO GLT2V3DATADAY (CID, DT) VALUES (12, '01.01.2024');");
    Open();
    QStringList asked, told;
    QDateTime answer = QDate(2024, 3, 15).startOfDay().addSecs(3600);
    FWindow->FAskDelDate = [&](const QString &meters, QDateTime &date) {
        asked << meters;
        date = answer;
        return true;
    };
    FWindow->FInform = [&](const QString &text, const QString &) { told << text; };
    const auto rows = [&](int id) {
        return Value(QStringLiteral("SELECT LIST(EXTRACT(DAY FROM DT)) FROM (SELECT DT FROM GLT2DAYSDATA WHERE CID=%1 "
                                    "ORDER BY DT);").arg(id));
    };

    Focus(QStringLiteral("G"));
    FWindow->DelPer();
    EXPECT_TRUE(asked.isEmpty()) << "a group is no meter";
    EXPECT_TRUE(Logged(QStringLiteral("Выберите прибор, пожалуйста.")));

    FWindow->Tree()->Model()->setData(Node(QStringLiteral("G")), Qt::Checked, Qt::CheckStateRole);
    FWindow->DelPer();
    EXPECT_EQ(asked, QStringList{"Помеченные приборы: 2"});
    EXPECT_EQ(rows(10), QStringLiteral("15,20"));
    EXPECT_EQ(rows(11), QStringLiteral("1,14,15,20")) << "not checked";
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2V3DATADAY;"), QStringLiteral("0"));
    EXPECT_TRUE(Logged(QStringLiteral("Удаление данных прибора \"m1\" до 15.03.2024")));
    EXPECT_TRUE(Logged(QStringLiteral("Удалены данные прибора \"m1\" до 15.03.2024: записей 2")));
    EXPECT_TRUE(Logged(QStringLiteral("Удалены данные прибора \"m3\" до 15.03.2024: записей 1")));

    FWindow->Tree()->Model()->setData(Node(QStringLiteral("G")), Qt::Unchecked, Qt::CheckStateRole);
    Focus(QStringLiteral("m2 [2: 0]"));
    answer = QDateTime::currentDateTime().addDays(1);
    FWindow->DelPer();
    EXPECT_EQ(asked.last(), QStringLiteral("m2"));
    EXPECT_EQ(told, QStringList{"Дата удаления ещё не наступила: ничего не удалено."});
    EXPECT_EQ(rows(11), QStringLiteral("1,14,15,20"));
    EXPECT_EQ(FWindow->Tabs()->count(), 1) << "the meter's tab opens";

    answer = QDate(2024, 3, 20).startOfDay();
    FWindow->DelPer();
    EXPECT_EQ(rows(11), QStringLiteral("20"));
    EXPECT_FALSE(FWindow->FStopAutoReadTimer);
}

} // namespace

namespace {

// "Редактировать форму отчета" opens the register's template in the
// designer.
TEST_F(MainWindowDialogsTest, TheRegisterTemplateOpensInTheDesigner)
{
    Open();
    QString title;
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        if (auto *designer = dynamic_cast<TReportDesigner *>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            title = designer->windowTitle();
            designer->close();
        }
    });
    poll->start();
    QAction *command = Action(QStringLiteral("Редактировать форму отчета"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    EXPECT_TRUE(title.startsWith(QStringLiteral("Дизайнер отчета"))) << title.toStdString();
}

} // namespace
