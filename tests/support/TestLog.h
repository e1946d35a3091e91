#pragma once

#include "core/LogView.h"

#include <QMutex>
#include <QStringList>

// Captures the program log for one test: attached on construction, detached
// on destruction. Rows are recorded without their display time. With
// fullLog, packet dumps and technical lines are logged too while it lives.
class TTestLog : public TLogView {
public:
    explicit TTestLog(bool fullLog = false);
    ~TTestLog() override;

    QObject *Context() override { return nullptr; }
    void AppendRow(const QString &text) override;

    // Every row shown so far, after waiting for the queue to drain.
    QStringList Rows();
    // Whether some row contains text.
    bool Contains(const QString &text);

private:
    QMutex FLock;
    QStringList FRows;
};
