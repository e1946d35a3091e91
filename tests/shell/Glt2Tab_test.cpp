// The GLT-2 tab inside the main window, as an operator meets it: its grid
// after the settings change, its formats on a machine set up for no
// language, and a switch of the interface language.
#include "core/ColumnCaption.h"
#include "core/LanguageManager.h"
#include "core/MeterKinds.h"
#include "core/NumberText.h"
#include "core/Settings.h"
#include "core/TableKinds.h"
#include "core/Units.h"
#include "protocols/glt2/Glt2Config.h"
#include "shell/HierarchyTree.h"
#include "shell/LogListView.h"
#include "shell/OptionsWindow.h"
#include "storage/CounterDB.h"
#include "views/glt2/Glt2Chart.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/glt2/Glt2WorkerForm.h"

#include "ShellFixture.h"
#include "support/FieldRows.h"

#include <QAbstractButton>
#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace {

// Meter 1, "Boiler", with a stored configuration and three days whose
// energy counter is read a day apart, in the main window with its tab open
// on the daily table.
class Glt2TabTest : public ShellFixture, public ::testing::Test {
protected:
    void SetUp() override
    {
        AddNode(1, 0, mkGLT2, QStringLiteral("Boiler"), 5, QStringLiteral("0020123456"));
        DescribeColumns(FFile.Db(), 1, tkDays, {{0, 0}, {1, 6}, {5, 20}, {19, 89}, {20, 89}});
        DescribeColumns(FFile.Db(), 1, tkReal, {{0, 0}, {1, 6}, {5, 20}});
        const QDate today = QDate::currentDate();
        const std::pair<int, const char *> days[] = {{-3, "100, 10, 70.5, 50"}, {-2, "100.89, 12, 71, 50.5"},
                                                     {-1, "101.5, 13.5, 69.25, 49"}};
        for (const auto &[day, values] : days)
            FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO GLT2DAYSDATA (CID, DT, E1, V1, T1, T2) VALUES (1, '%1', %2)")
                                         .arg(today.addDays(day).toString(QStringLiteral("dd.MM.yyyy")), QLatin1String(values)));
        StoreConfiguration();
        FFile.Db().UpdateIBQuery("UPDATE OPT SET FTRUNC=2, ETRUNC=2, SORTMODE=1;");
        Open();
        FView = dynamic_cast<TGLT2WorkerForm *>(FWindow->OpenTab(FWindow->Tree()->Record(1)));
        ASSERT_NE(FView, nullptr);
        FView->findChild<QTabBar *>()->setCurrentIndex(tkDays - 1);
    }
    void TearDown() override
    {
        Close();
        Lang().LoadLanguage(int(Lang().FileList().indexOf(QStringLiteral("Русский"))));
    }
    // Every part of the parameter tree: flows, temperatures, pressures, filters.
    void StoreConfiguration()
    {
        TGLT2Config block;
        block.Raw[16] = 3;      // q1, q2
        block.Raw[17] = 15;     // T1 to T4
        block.Raw[18] = 1;      // p1
        block.Raw[19] = 1;      // f1
        block.Raw[133] = 5;     // wired link 9600
        block.Raw[139] = 1;     // protocol language: Russian
        FFile.Db().UpdateIBQuery("INSERT INTO BIGDATA (CID, TYPE, BID, ALLINFO) VALUES(1, 3, 1, 'x');");
        FFile.Db().UpdateIBQueryParam("UPDATE BIGDATA SET BIGDATA.BDATA = :PARAM WHERE BIGDATA.CID=1 and BIGDATA.TYPE=3;",
                                      QByteArray(reinterpret_cast<const char *>(block.Raw.data()), 140));
    }
    // The texts of every cell of the grid, row by row.
    QList<QStringList> Grid() const
    {
        QList<QStringList> rows;
        const TGlt2GridModel *model = FView->Model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->CellText(r, c);
            rows << cells;
        }
        return rows;
    }

    TGLT2WorkerForm *FView = nullptr;
};

TEST_F(Glt2TabTest, AppliedSettingsReloadTheOpenGridAsAReloadWouldShowIt)
{
    TOption *options = FWindow->Options();
    ASSERT_NE(options, nullptr);
    options->Load();
    options->findChild<QRadioButton *>(QStringLiteral("oldestFirst"))->setChecked(true);
    options->Apply();
    const QList<QStringList> applied = Grid();

    FWindow->CloseTab(0);
    FView = dynamic_cast<TGLT2WorkerForm *>(FWindow->OpenTab(FWindow->Tree()->Record(1)));
    FView->findChild<QTabBar *>()->setCurrentIndex(tkDays - 1);
    EXPECT_EQ(applied, Grid());
    // Oldest first, the middle day's consumption is newer minus older, not a roll-over.
    const QStringList headers = [this] {
        QStringList texts;
        for (int c = 0; c < FView->Model()->columnCount(); ++c)
            texts << FView->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return texts;
    }();
    const int dE1 = int(headers.indexOf(QRegularExpression(QStringLiteral("dE1, .*"))));
    ASSERT_GE(dE1, 0);
    EXPECT_EQ(applied.value(1).value(dE1), FormatE(0.89 / GetCoef(6, false, Opt().EType)));
}

// The shell tests run with the C locale as the system's (see ShellMain.cpp).
TEST_F(Glt2TabTest, DatesAndNumbersKeepTheProgramsFormsUnderTheCLocale)
{
    ASSERT_EQ(QLocale::system().language(), QLocale::C);
    FView->Grid()->setCurrentIndex(FView->Model()->index(1, 0));
    const QDate day = FView->Model()->Row(1).DandT.date();
    QStringList labels;
    for (QLabel *label : FView->findChildren<QLabel *>())
        if (label->text().contains(QLatin1String("T1 - T2")))
            labels << label->text();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0], day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("    T1 - T2 = 20,50"));   // 71 − 50.5
    EXPECT_EQ(FormatF(1234.5), QStringLiteral("1\u00A0234,50"));
}

// Every text the window shows, the open tab's included; the log (a record
// of what happened) and the language menu (each language in its own name)
// are left out.
QStringList ShownTexts(QMainWindow &window, QWidget *log, QMenu *languages)
{
    QStringList texts;
    const auto model = [&texts](const QAbstractItemModel *m) {
        for (int c = 0; c < m->columnCount(); ++c)
            texts << m->headerData(c, Qt::Horizontal).toString() << m->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int r = 0; r < m->rowCount(parent); ++r)
                for (int c = 0; c < m->columnCount(parent); ++c) {
                    const QModelIndex index = m->index(r, c, parent);
                    texts << index.data().toString() << index.data(Qt::ToolTipRole).toString();
                    walk(index);
                }
        };
        walk({});
    };
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    widgets << &window;
    for (QWidget *w : widgets) {
        if (w == log || log->isAncestorOf(w))
            continue;
        texts << w->toolTip() << w->windowTitle();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        if (auto *group = qobject_cast<QGroupBox *>(w))
            texts << group->title();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            texts << edit->text() << edit->placeholderText();
        if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        if (auto *list = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model())
            model(view->model());
        if (auto *chart = qobject_cast<QChartView *>(w)) {
            texts << chart->chart()->title();
            for (QAbstractAxis *axis : chart->chart()->axes()) {
                texts << axis->titleText();
                if (auto *categories = qobject_cast<QCategoryAxis *>(axis))
                    texts << categories->categoriesLabels();
            }
            for (QLegendMarker *marker : chart->chart()->legend()->markers())
                texts << marker->label();
        }
    }
    for (QAction *action : window.findChildren<QAction *>())
        if (!languages->actions().contains(action))
            texts << action->text() << action->toolTip();
    texts.removeAll(QString());
    return texts;
}

TEST_F(Glt2TabTest, ALanguageSwitchLeavesNoTextOfTheLanguageBefore)
{
    FView->findChildren<QRadioButton *>().at(1)->setChecked(true);   // the chart is built too
    QWidget *log = FWindow->findChild<TLogListView *>();
    ASSERT_NE(log, nullptr);
    ASSERT_FALSE(log->isAncestorOf(FView->Chart()));
    const QStringList russian = ShownTexts(*FWindow, log, FWindow->LanguageMenu());
    ASSERT_TRUE(russian.contains(QStringLiteral("Параметры прибора")));   // the walk reaches the tab
    ASSERT_TRUE(russian.contains(QStringLiteral("Сортировка дат")));      // and the settings window
    ASSERT_TRUE(russian.contains(GetColumnCaption(20, QStringLiteral("V1"), tkDays, false, FieldBit(5))));
    const QImage idle = FView->Picture().toImage();

    FWindow->SelectLanguage(QStringLiteral("English"));
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    const QStringList english = ShownTexts(*FWindow, log, FWindow->LanguageMenu());
    EXPECT_TRUE(english.contains(QStringLiteral("Device parameters")));
    EXPECT_EQ(english.filter(cyrillic), QStringList());
    EXPECT_NE(FView->Picture().toImage(), idle);   // the state picture's caption too
    // Qt's own buttons and dialogs follow.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

    FWindow->SelectLanguage(QStringLiteral("Русский"));
    EXPECT_EQ(ShownTexts(*FWindow, log, FWindow->LanguageMenu()), russian);
    EXPECT_EQ(FView->Picture().toImage(), idle);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

// Labels cut short ("Округлять E,\") after a switch back to a language of
// longer texts: the window takes the size its texts need now.
TEST_F(Glt2TabTest, TheSettingsWindowFitsItsTextsAfterEachSwitch)
{
    TOption *options = FWindow->Options();
    for (const char *language : {"English", "Русский", "English"}) {
        FWindow->SelectLanguage(QString::fromUtf8(language));
        options->show();   // as each opening of the window does
        QCoreApplication::sendPostedEvents();
        for (QLabel *label : options->findChildren<QLabel *>())
            if (label->isVisibleTo(options)) {
                EXPECT_GE(label->width(), label->minimumSizeHint().width()) << language << ": " << label->text().toStdString();
            }
        options->hide();
    }
}

} // namespace
