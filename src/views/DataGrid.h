#pragma once

#include <QVariant>

#include <functional>

class QAbstractItemModel;
class QPushButton;
class QTableView;

// The grid of a meter's stored rows: whole rows selected one at a time,
// nothing edited, no row numbers, rows one text line high.
QTableView *NewDataGrid(QAbstractItemModel *model);

// A button of the grid's font size: "A+" for step +1, "A−" for -1; a click
// calls zoom with the step.
QPushButton *NewZoomButton(int step, const std::function<void(int step)> &zoom);

// What a data grid's model answers for a role other than the text: values
// right-aligned, every second row tinted so that long rows stay easy to
// follow; invalid for any other role.
QVariant DataGridStyle(int role, int row);
