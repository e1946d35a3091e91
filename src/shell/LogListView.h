#pragma once

#include "core/LogView.h"

#include <QListWidget>

// The log list at the bottom of the main window: one row per message, the
// newest maxRows of them. A collector runs for months and every push
// connection leaves its lines, so older rows are dropped; a program without
// a display keeps every line in its log file.
class TLogListView : public QListWidget, public TLogView {
public:
    static constexpr int kMaxRows = 10000;

    explicit TLogListView(QWidget *parent = nullptr, int maxRows = kMaxRows);

    QObject *Context() override { return this; }
    void AppendRow(const QString &text) override;

    // Every row's text, first to last (for saving the log).
    QStringList Rows() const;

private:
    const int FMaxRows;
};
