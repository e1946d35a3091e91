#pragma once

#include "core/LogView.h"

#include <QListWidget>

// The log list at the bottom of the main window: one row per message.
class TLogListView : public QListWidget, public TLogView {
public:
    explicit TLogListView(QWidget *parent = nullptr);

    QObject *Context() override { return this; }
    void AppendRow(const QString &text) override;

    // Every row's text, first to last (for saving the log).
    QStringList Rows() const;
};
