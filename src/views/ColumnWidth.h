#pragma once

class QTableView;

// The width at which a grid column shows its caption and the texts of its
// rows whole, in the grid's fonts. Large tables are measured on a sample of
// rows spread over the table, its first and last rows included (counters
// grow, so their widest values are at one end).
int FittingWidth(const QTableView &grid, int column);

