#pragma once

class QAction;
class QPushButton;

// The commands of the main window's toolbar and log.
struct TMainActions {
    QAction *EditCounter, *DelPer, *StartReport, *ExcelStartReport, *ExcelFormEdit, *Password, *ReadCounter,
        *ReadAllCounters, *SetAllTime, *WriteCounter, *StopRead, *ModemOpt, *FTPConfig, *StartOptions,
        *StartHelp, *AboutProgramm;
    // The reference lists and the backup copy, in the drop-down of EditCounter.
    QAction *ObslOrg, *TeploOrg, *Istochnik, *Backup;
    QPushButton *ClearLog, *SaveLog;
};
