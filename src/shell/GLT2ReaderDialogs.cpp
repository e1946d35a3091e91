// The commands of the main window that open the shell's dialogs: the
// hierarchy editor, the data deletion, the password, the modem list, the
// reference lists, the register, the FTP list and the About box.

#include "shell/GLT2Reader.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "reports/Report.h"
#include "reports/ui/ReportUi.h"
#include "services/ftp/DistributionReport.h"
#include "services/reports/Register.h"
#include "services/reports/RegisterDataSet.h"
#include "shell/AboutBox.h"
#include "shell/BackgroundWork.h"
#include "shell/CounterEdit.h"
#include "shell/FtpList.h"
#include "shell/HierarchyTree.h"
#include "shell/ModemList.h"
#include "storage/Backup.h"
#include "storage/DatabaseError.h"
#include "storage/Deletion.h"
#include "views/CounterForm.h"
#include "views/ReadingControl.h"
#include "views/SelectData.h"
#include "views/SetPass.h"
#include "views/reports/TemplateDesign.h"

#include <QApplication>
#include <QDateTime>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

// A view that reads does so through a reading control among its children
// (which has no meta-object of its own for findChild to tell it by).
bool TGLT2Reader::Reading(qint64 id) const
{
    // Commands that open the shell's dialogs or run long work against the open database, each
    // returning at once when there is none. Work on stored readings holds FStopAutoReadTimer true
    // through QScopedValueRollback so that the minute clock queues nothing meanwhile. The
    // hierarchy editor gets a pointer to that flag and a ReleaseMeters callback that closes the
    // tabs of meters it is about to delete, refusing while one of them is read. The FTP
    // distribution lives in FDistribution and posts its progress to the status bar through
    // QMetaObject::invokeMethod.
    const TAbstructCounterForm *view = ViewOf(id);
    if (!view)
        return false;
    // Every descendant is checked, not only direct children; any control whose Reading() is true
    // counts.
    for (const QObject *child : view->findChildren<QObject *>())
        if (const auto *reading = dynamic_cast<const TReadingControl *>(child); reading && reading->Reading())
            return true;
    return false;
}

bool TGLT2Reader::ReleaseMeters(const QList<qint64> &ids)
{
    // All meters are checked before any tab closes, so either every tab goes or none does.
    for (const qint64 id : ids)
        if (Reading(id))
            return false;
    for (const qint64 id : ids)
        if (QWidget *view = ViewOf(id))
            delete view;
    return true;
}

void TGLT2Reader::EditCounter()
{
    if (!FDataBase)
        return;
    qint64 group = 0, meter = 0;
    if (const PCounterData record = FTree->FocusedRecord()) {
        // A focused group is itself the group; a focused meter gives its parent node and itself;
        // no focus gives 0 for both.
        group = IsGroup(record->ctype) ? record->ID : record->node;
        meter = IsGroup(record->ctype) ? 0 : record->ID;
    }
    TCounterEdit editor(*FDataBase, this);
    editor.FReleaseMeters = [this](const QList<qint64> &ids) { return ReleaseMeters(ids); };
    editor.FStopAutoReadTimer = &FStopAutoReadTimer;
    // Execute answers false when nothing changed, and the tree is then not reloaded.
    if (!editor.Execute(group, meter))
        return;
    LoadTree();
    FTree->FocusNode(group);
    FTree->setFocus();
}

void TGLT2Reader::DelPer()
{
    const bool checked = FTree->AnyChecked();
    // Checked meters come first; otherwise the focused meter is taken and its tab opened.
    QList<PCounterData> meters = checked ? FTree->Meters(true) : QList<PCounterData>();
    if (!checked) {
        const PCounterData record = NeedMeter();
        if (!record)
            return;
        OpenTab(record);
        meters << record;
    }
    if (!FDataBase || meters.isEmpty())
        return;
    // Example: three checked meters give "Помеченные приборы: 3"; a single meter gives its own
    // name.
    const QString named = meters.size() == 1
        ? meters.first()->name
        : Tr("ddChecked", QStringLiteral("Помеченные приборы: %1")).arg(meters.size());
    QDateTime date;
    if (!FAskDelDate(named, date))
        return;
    const QString title = Tr("ddCaption", QStringLiteral("Удалить данные до даты"));
    // Only the date is compared, so today is allowed and a later day deletes nothing.
    if (date.date() > QDate::currentDate()) {
        FInform(Tr("ddFuture", QStringLiteral("Дата удаления ещё не наступила: ничего не удалено.")), title);
        return;
    }
    // No scheduled reading starts while the rows go.
    const QScopedValueRollback paused(FStopAutoReadTimer, true);
    const QString day = DateToSQL(date.date().startOfDay());
    RunWithProgress(this, title, [&](const TProgress &progress) {
        for (qsizetype i = 0; i < meters.size(); ++i) {
            const TCounterData &meter = *meters[i];
            Log().Add(Tr("hmDelStart", QStringLiteral("Удаление данных прибора \"%1\" до %2")).arg(meter.name, day));
            const qint64 rows = DeleteReadingsBefore(*FDataBase, meter.ID, MeterKind(meter.ctype).data, date,
                                                     [&](double done) { progress((double(i) + done) / double(meters.size())); });
            Log().Add(Tr("hmDelStop", QStringLiteral("Удалены данные прибора \"%1\" до %2: записей %3"))
                          .arg(meter.name, day).arg(rows));
        }
    });
    // The rows are gone; an open view's own deletion finds none and shows
    // what is left.
    for (const PCounterData &meter : meters)
        if (TAbstructCounterForm *view = ViewOf(meter->ID))
            view->DelData(date);
}

void TGLT2Reader::SetPassword()
{
    if (FDataBase)
        ChangeAdminPassword(*FDataBase, this);
}

void TGLT2Reader::ModemOpt()
{
    if (!FDataBase)
        return;
    TcModem dialog(*FDataBase, this);
    dialog.LoadList();
    dialog.exec();
}

void TGLT2Reader::ExcelStartReport()
{
    if (!FDataBase)
        return;
    const QScopedValueRollback paused(FStopAutoReadTimer, true);
    QString file;
    // On false nothing is logged and no file is opened.
    if (!BuildRegisterReport(*FDataBase, file))
        return;
    Log().Add(Tr("hmRegisterDone", QStringLiteral("Сформирован реестр %1")).arg(file));
    FOpenFile(file);
}

void TGLT2Reader::ExcelFormEdit()
{
    if (!FDataBase)
        return;
    const QScopedValueRollback paused(FStopAutoReadTimer, true);
    TRegisterDataSet reestr(*FDataBase);
    TReport report;
    LoadRegisterTemplate(report, reestr);
    DesignReport(report, {}, this);
}

void TGLT2Reader::FTPConfig()
{
    if (!FDataBase)
        return;
    TcFTP dialog(*FDataBase, this);
    // The dialog's start request goes to StartDistribution, which refuses while a distribution
    // runs.
    dialog.OnStartReports = [this](const QDate &from, const QDate &to) { StartDistribution(from, to); };
    dialog.Load();
    dialog.exec();
}

void TGLT2Reader::StartDistribution(const QDate &from, const QDate &to)
{
    if (FDistribution && FDistribution->isRunning()) {
        Log().Add(Tr("cmDistributionRuns", QStringLiteral("Рассылка отчетов уже идет.")));
        return;
    }
    // Replacing the unique_ptr destroys the previous distribution, which is reached only when it
    // is not running.
    FDistribution = std::make_unique<TBuildAllReports>(FDataBase.get(), from, to, DistributionReport(*FDataBase),
                                                       GetSynhroFile());
    FDistribution->OnProgress = [this](int done, int total) {
        // With the window as context, the lambda runs in the window's thread whatever thread
        // reports; the message stays 10000 ms.
        QMetaObject::invokeMethod(this, [this, done, total] {
            statusBar()->showMessage(
                Tr("cmDistributing", QStringLiteral("Рассылка отчетов: %1 из %2")).arg(done).arg(total), 10000);
        });
    };
    FDistribution->start();
}

void TGLT2Reader::SelectReference(const QString &table, const QString &title)
{
    if (!FDataBase)
        return;
    TSelectData picker(this);
    picker.FDataBase = FDataBase.get();
    picker.SetTitle(title);
    picker.FTable = table;
    picker.Execute();
}

void TGLT2Reader::BackupCopy()
{
    if (!FDataBase)
        return;
    // The target name is derived from FLogin and the current time.
    const QString target = DatedBackupPath(FLogin, QDateTime::currentDateTime());
    Log().Add(Tr("dbBackupStart", QStringLiteral("Резервное копирование базы данных в %1")).arg(target));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored both on success and on EDatabaseError, whose message is logged.
    try {
        BackupDatabase(FLogin, target);
        Log().Add(Tr("dbBackupDone", QStringLiteral("Резервная копия базы данных готова: %1")).arg(target));
    } catch (const EDatabaseError &e) {
        Log().Add(Tr("dbBackupFailed", QStringLiteral("Резервная копия базы данных не сделана: ")) + e.Message());
    }
    QApplication::restoreOverrideCursor();
}

void TGLT2Reader::AboutProgramm()
{
    ToProgramme box(this);
    box.exec();
}
