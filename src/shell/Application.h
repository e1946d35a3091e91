#pragma once

#include <QApplication>

// The program's application object.
//
// Its handler of escaping exceptions: an exception that leaves any event
// handler is written to the log as its message; no dialog is shown.
//
// SIGTERM, SIGINT and SIGHUP end the event loop, so that the window closes
// as usual and the database is detached before the process ends (a
// collector stopped by its service manager loses nothing).
class TApplication : public QApplication {
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
