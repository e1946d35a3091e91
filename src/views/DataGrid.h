#pragma once

#include <QVariant>

class QAbstractItemModel;
class QTableView;

// The grid of a meter's stored rows: whole rows selected one at a time,
// nothing edited, no row numbers, rows one text line high.
QTableView *NewDataGrid(QAbstractItemModel *model);

// What a data grid's model answers for a role other than the text: values
// right-aligned, every second row tinted so that long rows stay easy to
// follow; invalid for any other role.
QVariant DataGridStyle(int role, int row);
