// The commands of the main window: on the focused meter, on the set of
// meters, and on the window itself.

#include "shell/GLT2Reader.h"

#include "core/LanguageManager.h"
#include "core/LogFile.h"
#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "core/ReadingActive.h"
#include "core/ReadQueue.h"
#include "core/Settings.h"
#include "services/ReadingClaim.h"
#include "services/reports/Reports.h"
#include "shell/HierarchyTree.h"
#include "shell/IntervalDialog.h"
#include "shell/LanguageMenu.h"
#include "shell/LogListView.h"
#include "shell/MainActions.h"
#include "shell/OptionsWindow.h"
#include "shell/OptionTree.h"
#include "views/CounterForm.h"
#include "views/ViewHelp.h"

#include <QAction>
#include <QFileDialog>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

// The main window's commands act on the meter focused in the hierarchy tree, on the checked
// meters, or on the window itself. Meter commands go through NeedMeter, which refuses groups and
// empty focus, and then OpenTab, which finds the meter's tab by the ID kept in its tab data or
// builds a view for the meter's kind and wires that view's callbacks back to the tree. Tabs and
// tree follow each other: activating a tab focuses its node, and focusing a meter brings its tab
// forward. The minute clock hands each new minute to the background reader unless
// FStopAutoReadTimer or a running report pauses it.
PCounterData TGLT2Reader::NeedMeter()
{
    PCounterData record = FTree->FocusedRecord();
    if (!record || IsGroup(record->ctype)) {
        Log().Add(Tr("hmSelect", QStringLiteral("Выберите прибор, пожалуйста.")));
        return nullptr;
    }
    return record;
}

// Tabs are matched by the meter ID that OpenTab stores as tab data, so repeated captions do not
// matter; -1 means the meter has no tab.
int TGLT2Reader::TabOf(qint64 id) const
{
    for (int i = 0; i < FTabs->count(); ++i)
        if (FTabs->tabBar()->tabData(i).toLongLong() == id)
            return i;
    return -1;
}

TAbstructCounterForm *TGLT2Reader::ViewOf(qint64 id) const
{
    const int tab = TabOf(id);
    // A tab whose widget is not a counter view yields null through dynamic_cast.
    return tab < 0 ? nullptr : dynamic_cast<TAbstructCounterForm *>(FTabs->widget(tab));
}

TAbstructCounterForm *TGLT2Reader::OpenTab(const PCounterData &record)
{
    if (!record || IsGroup(record->ctype))
        return nullptr;
    // An existing tab is brought forward instead of a second view of the same meter being opened.
    if (const int tab = TabOf(record->ID); tab >= 0) {
        FTabs->setCurrentIndex(tab);
        return ViewOf(record->ID);
    }
    TAbstructCounterForm *view = CreateCounterForm(record->ctype, FTabs);
    // CreateCounterForm picks the view by meter kind; null means this kind has no view, and the
    // meter's name is logged.
    if (!view) {
        Log().Add(Tr("hmNoView", QStringLiteral("Приборы этого типа программа пока не показывает: ")) + record->name);
        return nullptr;
    }
    view->FData = record;
    view->FDataBase = FDataBase.get();
    // The callback reads the view's current FData, so the tree refreshes from whatever record the
    // view holds at that moment.
    view->OnDataChanged = [this, view] {
        if (view->FData)
            FTree->RefreshNode(*view->FData);
    };
    view->OnHierarchyChanged = [this] { ReloadTree(); };
    const int tab = FTabs->addTab(view, record->name);
    FTabs->tabBar()->setTabData(tab, QVariant::fromValue(record->ID));
    FTabs->setCurrentIndex(tab);
    view->show();
    // Runs only once the view has its record and database and is shown.
    view->FirstBuildTree();
    return view;
}

void TGLT2Reader::CloseTab(int index)
{
    // Deleting a page widget also removes its tab from the QTabWidget; an index without a widget
    // deletes null, which does nothing.
    delete FTabs->widget(index);
}

void TGLT2Reader::TabActivated(int index)
{
    // The index is -1 when the last tab closes, and the tree focus is then left as it is.
    if (index >= 0)
        FTree->FocusNode(FTabs->tabBar()->tabData(index).toLongLong());
}

void TGLT2Reader::NodeFocused()
{
    const PCounterData record = FTree->FocusedRecord();
    const bool meter = record && !IsGroup(record->ctype);
    FOptionTree->Build(record);
    FActions->ReadCounter->setEnabled(meter);
    FActions->StopRead->setEnabled(meter);
    FActions->DelPer->setEnabled(meter);
    FActions->StartReport->setEnabled(meter);
    // The && stops before MeterKind when nothing or a group is focused, so record is never
    // dereferenced while null.
    FActions->WriteCounter->setEnabled(meter && MeterKind(record->ctype).writes);
    if (meter && TabOf(record->ID) >= 0)
        FTabs->setCurrentIndex(TabOf(record->ID));
}

void TGLT2Reader::ReadCounter()
{
    const PCounterData record = NeedMeter();
    if (!record)
        return;
    TAbstructCounterForm *view = OpenTab(record);
    if (!view)
        return;
    // The claim is checked after OpenTab, so the tab opens even when the reading is refused.
    if (TReadingClaim::Claimed(record->ID)) {   // by this view, the interval thread or the push server
        LogAlreadyBeingRead(*record);
        return;
    }
    Log().Add(Tr("hmStartRead", QStringLiteral("Старт чтения прибора \"")) + record->name + QStringLiteral("\";"));
    view->FData = record;
    view->ReadData();
}

void TGLT2Reader::StopRead()
{
    const PCounterData record = NeedMeter();
    if (!record)
        return;
    TAbstructCounterForm *view = OpenTab(record);
    // The stop is sent only while ReadingActive is set; the tab opens either way.
    if (view && ReadingActive)
        view->StopRead();
}

void TGLT2Reader::StartReport()
{
    const PCounterData record = NeedMeter();
    if (!record)
        return;
    // No scheduled reading starts while the report reads the meter's tables.
    const QScopedValueRollback paused(FStopAutoReadTimer, true);
    TAbstructCounterForm *view = OpenTab(record);
    const TMeterKindInfo &kind = MeterKind(record->ctype);
    if (!view || !kind.htmlReport)
        return;
    int units = 0;
    // -1 from FChooseUnits abandons the report; kinds that do not ask use choice 0.
    if (kind.asksUnits) {
        units = FChooseUnits();
        if (units < 0)
            return;
    }
    Log().Add(Tr("hmReportStart", QStringLiteral("Старт формирования отчета по прибору \"")) + record->name
              + QStringLiteral("\"."));
    view->GenerateHTMLReport(units);
    Log().Add(Tr("hmReportStop", QStringLiteral("Окончено формирование отчета по прибору \"")) + record->name
              + QStringLiteral("\"."));
}

void TGLT2Reader::WriteCounter()
{
    const PCounterData record = NeedMeter();
    if (!record)
        return;
    // Without a database, a kind that asks for the password is refused without asking.
    if (MeterKind(record->ctype).writeAsksPassword && (!FDataBase || !FAskPassword()))
        return;
    if (TAbstructCounterForm *view = OpenTab(record))
        view->WriteConfig();
}

void TGLT2Reader::ReadAllCounters()
{
    // When any meter is checked, only the checked ones are offered; otherwise all meters are, and
    // the question says which.
    const bool checked = FTree->AnyChecked();
    const QList<PCounterData> meters = FTree->Meters(checked);
    const QString text = checked
        ? Tr("cmAddSelectCounters", QStringLiteral("Добавить в очередь чтения помеченные приборы?"))
        : Tr("cmAddAllCounters", QStringLiteral("Добавить в очередь чтения все приборы?"));
    const QString title = checked
        ? Tr("cmAddSelectCountersШтащ", QStringLiteral("Получение данных помеченных приборов"))
        : Tr("cmAddAllCountersШтащ", QStringLiteral("Получение данных всех приборов"));
    if (!FConfirm(text, title))
        return;
    // The reader exists only with a database, so the question comes first even when nothing can be
    // queued.
    if (!FIntervalTimer)
        return;   // without a database there is neither a reader nor a meter
    for (const PCounterData &meter : meters) {
        FIntervalTimer->AddCounter(meter->ID);
        Log().Add(Tr("hmQueued", QStringLiteral("Прибор %1 [%2] добавлен в очередь получения данных"))
                      .arg(meter->name, meter->number));
    }
    // Reading starts once, after every meter is queued.
    FIntervalTimer->StartRead();
}

void TGLT2Reader::SetAllTime()
{
    QList<qint64> ids;
    for (const PCounterData &meter : FTree->Meters(FTree->AnyChecked()))
        ids << meter->ID;
    if (!FDataBase || ids.isEmpty())
        return;
    TotInterval dialog(*FDataBase, ids, this);
    dialog.exec();
    // The option list repaints so that it shows the schedules the dialog changed.
    FOptionTree->List()->viewport()->update();
}

void TGLT2Reader::StartOptions()
{
    if (FOption)
        FOption->Execute();
}

// Open grids follow every "Применить" at once: the captions follow the units
// and the differences the new order of the rows.
void TGLT2Reader::SettingsApplied()
{
    for (int i = 0; i < FTabs->count(); ++i)
        if (auto *view = dynamic_cast<TAbstructCounterForm *>(FTabs->widget(i)))
            view->RenameColumns();
}

void TGLT2Reader::SelectLanguage(const QString &name)
{
    // SetLang gets SelectLanguage back as its callback, so a language picked later from the
    // rebuilt menu takes this same path.
    SetLang(FDataBase.get(), FLanguageMenu, name, [this](const QString &picked) { SelectLanguage(picked); });
    ApplyTexts();
}

void TGLT2Reader::StartHelp()
{
    OpenHelp(QStringLiteral("index.html"));
}

void TGLT2Reader::MinuteClock()
{
    ClockTick(QDateTime::currentDateTime());
}

void TGLT2Reader::ClockTick(const QDateTime &now)
{
    // Only the minute number is compared; ticks at 10:05:00 and 10:05:30 both give 5, so only the
    // first goes on.
    const int minute = now.time().minute();
    if (minute == FLastMinute || !FIntervalTimer)
        return;
    // A minute that passes while the clock is paused is never handed over.
    FLastMinute = minute;
    // Example: a tick on day 3 at 14:07 while paused still sets FLastMinute to 7, so (3, 14, 7)
    // never reaches the reader, even when the pause ends within that minute.
    if (!FStopAutoReadTimer && !Reports().Running())
        FIntervalTimer->AddTime(now.date().day(), now.time().hour(), minute);
}

QStringList TGLT2Reader::LogRows() const
{
    return FLogTree->Rows();
}

void TGLT2Reader::ClearLog()
{
    FLogTree->clear();
}

void TGLT2Reader::SaveLog()
{
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.log;;*.*"));
    // An empty name means the dialog was cancelled, and nothing is written.
    if (!name.isEmpty())
        SaveLogFile(name, LogRows());
}
