#include "shell/LogListView.h"

TLogListView::TLogListView(QWidget *parent, int maxRows) : QListWidget(parent), FMaxRows(maxRows)
{
    setUniformItemSizes(true);   // keeps a long log cheap to lay out
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TLogListView::AppendRow(const QString &text)
{
    addItem(text);
    while (count() > FMaxRows)
        delete takeItem(0);
    setCurrentRow(count() - 1, QItemSelectionModel::ClearAndSelect);
    scrollToBottom();
}

QStringList TLogListView::Rows() const
{
    QStringList rows;
    rows.reserve(count());
    for (int i = 0; i < count(); ++i)
        rows << item(i)->text();
    return rows;
}
