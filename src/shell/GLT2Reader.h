#pragma once

#include "core/CounterData.h"
#include "storage/DatabaseLogin.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;
class TAbstructCounterForm;
class TCounterDB;
class THierarchyTree;
class TIntervalTimer;
class TLogListView;
struct TMainActions;
class TOption;
class TOptionTree;
class TPushServer;
class THttpServer;
class TBuildAllReports;
class TReadQueue;

// The program's main window. Its creation runs the start-up sequence; a
// failing step is logged, the later steps are skipped and the window opens.
class TGLT2Reader : public QMainWindow {
public:
    // settings name the database (by default from the settings file of this
    // computer) and whether this workstation runs the scheduled readings and
    // the push server.
    explicit TGLT2Reader(const TProgramSettings &settings, QWidget *parent = nullptr);
    explicit TGLT2Reader(const TDatabaseLogin &login, QWidget *parent = nullptr);
    ~TGLT2Reader() override;

    // The database object, absent when it could not be opened.
    TCounterDB *DataBase() const { return FDataBase.get(); }
    THierarchyTree *Tree() const { return FTree; }
    QTabWidget *Tabs() const { return FTabs; }
    QMenu *LanguageMenu() const { return FLanguageMenu; }
    TOption *Options() const { return FOption; }
    TOptionTree *OptionTree() const { return FOptionTree; }
    // The interval-reading thread, absent when the database could not be opened.
    TIntervalTimer *IntervalThread() const { return FIntervalThread.get(); }
    // The servers, absent when the database could not be opened.
    THttpServer *HttpServer() const { return FHttpServer.get(); }
    TPushServer *PushServer() const { return sServer.get(); }

    // The background reader the minute clock and the meters queue feed.
    void SetIntervalTimer(TReadQueue *reader) { FIntervalTimer = reader; }

    // The rows of the log view, first to last.
    QStringList LogRows() const;

    // Asks a yes/no question (the meters queue's confirmation); replaceable
    // so that the commands can be driven without a person.
    std::function<bool(const QString &text, const QString &title)> FConfirm;
    // Asks which names the volume and mass columns of a report get: the
    // index of the choice, or -1 when the user closed the dialog. Replaceable
    // like FConfirm.
    std::function<int()> FChooseUnits;
    // Asks up to which date the data of the meters named are to be
    // deleted: false when the user declines. Replaceable like FConfirm.
    std::function<bool(const QString &meters, QDateTime &date)> FAskDelDate;
    // Asks for the administrator password: true when it is right.
    // Replaceable like FConfirm.
    std::function<bool()> FAskPassword;
    // Shows a notice. Replaceable like FConfirm.
    std::function<void(const QString &text, const QString &title)> FInform;

    // Set while a report, a data deletion or the all-meters workbook runs:
    // the minute clock hands nothing to the background reader meanwhile.
    bool FStopAutoReadTimer = false;
    // One beat of the minute clock at now: a new minute goes to the
    // background reader unless the clock is paused.
    void ClockTick(const QDateTime &now);

    // --- commands -------------------------------------------------------
    // The hierarchy editor; the tree is reloaded when it changed anything.
    void EditCounter();
    // Deletes the stored data before a date of the checked meters, or of
    // the focused one when none is checked.
    void DelPer();
    void SetPassword();
    void ModemOpt();
    // "Формировать отчет Excel по всем приборам": the register workbook,
    // opened through FOpenFile.
    void ExcelStartReport();
    // "Редактировать форму отчета": the register's template in the designer.
    void ExcelFormEdit();
    // Opens a file with the desktop's program for it; replaceable like FConfirm.
    std::function<void(const QString &file)> FOpenFile;
    // "Список FTP"; its "Сформировать отчеты" starts the distribution.
    void FTPConfig();
    // Starts the FTP distribution over the days from to to, unless one runs.
    void StartDistribution(const QDate &from, const QDate &to);
    // The distribution of the last start, absent before the first.
    TBuildAllReports *Distribution() const { return FDistribution.get(); }
    void AboutProgramm();
    // The picker of a reference list (OBSLORG, TEPLOORG, ISTOCHNIK).
    void SelectReference(const QString &table, const QString &title);
    void ReadCounter();
    void StopRead();
    void StartReport();
    void WriteCounter();
    void ReadAllCounters();
    // The schedule dialog for the checked meters, or for all when none is.
    void SetAllTime();
    void StartOptions();
    // After "Применить" in the settings: the open views follow.
    void SettingsApplied();
    void SelectLanguage(const QString &name);
    void StartHelp();
    void ClearLog();
    void SaveLog();
    // Closes a tab with its view.
    void CloseTab(int index);
    // Opens (or activates) the tab of a meter; answers its view, or none
    // for a group or a kind without a view.
    TAbstructCounterForm *OpenTab(const PCounterData &record);
    // Reloads the hierarchy from the database and sorts it.
    void LoadTree();
    // The same, for meters added meanwhile (by the push server, a
    // collector's replay): the focused node stays focused and the checked
    // meters checked, so that a reading of the checked ones still reads them.
    void ReloadTree();
    // A consistent copy of the database, made while the program works on,
    // named by the date beside the database.
    void BackupCopy();

private:
    void StartUp(const TProgramSettings &settings);
    // Runs one start-up step whose failure is logged and stops nothing else.
    void StartService(const std::function<void()> &start);
    void StartHttpServer();
    void StartPushServer();
    void CreateActions();
    void CreateLayout();
    void ApplyTexts();
    void NodeFocused();
    void TabActivated(int index);
    void MinuteClock();
    // The focused meter, or none after logging "hmSelect".
    PCounterData NeedMeter();
    // Lets meters go before they are deleted: false when one is being read
    // from its tab; otherwise their tabs close.
    bool ReleaseMeters(const QList<qint64> &ids);
    // Whether the meter's tab runs a reading.
    bool Reading(qint64 id) const;
    TAbstructCounterForm *ViewOf(qint64 id) const;
    int TabOf(qint64 id) const;

    std::unique_ptr<TCounterDB> FDataBase;
    std::unique_ptr<TIntervalTimer> FIntervalThread;
    std::unique_ptr<TPushServer> sServer;   // KELD-030 adapters connect here
    std::unique_ptr<THttpServer> FHttpServer;   // the report page
    std::unique_ptr<TBuildAllReports> FDistribution;
    TReadQueue *FIntervalTimer = nullptr;
    TOption *FOption = nullptr;

    THierarchyTree *FTree;
    TOptionTree *FOptionTree;
    QTabWidget *FTabs;
    TLogListView *FLogTree;
    QLabel *FClock;
    QTimer *FStatusTimer;
    QTimer *FMinuteTimer;
    QTimer *FTreeReload;   // meters were added by others: the tree shows them soon
    int FLastMinute = -1;

    std::unique_ptr<TMainActions> FActions;
    TDatabaseLogin FLogin;   // of the database opened at start-up
    QMenu *FLanguageMenu;
    QToolButton *FLanguageButton;
};
