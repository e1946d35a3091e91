#pragma once

#include <QList>
#include <QString>

class QAction;
class QPushButton;

// The commands of the main window's toolbar and log, and the hint texts
// they show (looked up again on every language change).
struct TMainActions {
    struct THint {
        QAction *Action;
        const char *Key;   // null: the text is not looked up
        QString Default;
    };
    QAction *EditCounter, *DelPer, *StartReport, *ExcelStartReport, *ExcelFormEdit, *Password, *ReadCounter,
        *ReadAllCounters, *SetAllTime, *WriteCounter, *StopRead, *ModemOpt, *FTPConfig, *StartOptions,
        *StartHelp, *AboutProgramm;
    // The reference lists, in the drop-down of EditCounter.
    QAction *ObslOrg, *TeploOrg, *Istochnik;
    QPushButton *ClearLog, *SaveLog;
    QList<THint> Hints;
};
