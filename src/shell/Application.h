#pragma once

#include <QApplication>

// The program's application object. It writes numbers and dates in the
// program's own formats whatever the system's locale (ProgramLocale).
//
// Its handler of escaping exceptions: an exception that leaves any event
// handler is written to the log as its message; no dialog is shown.
//
// SIGTERM, SIGINT and SIGHUP end the event loop, so that the window closes
// as usual and the database is detached before the process ends (a
// collector stopped by its service manager loses nothing).
// Takes the stop signals before the application object starts any thread.
class TStopSignals {
protected:
    TStopSignals();
};

class TApplication : private TStopSignals, public QApplication {
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
