#pragma once

#include <QApplication>

// The application-wide handler: an exception escaping any event handler is
// written to the log as its message; no dialog is shown.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
