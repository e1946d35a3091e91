#pragma once

class QTableView;

// The width at which a grid column shows its caption and the texts of its
// rows whole, in the grid's fonts. Large tables are measured on a sample of
// rows spread over the table, its first and last rows included (counters
// grow, so their widest values are at one end).
int FittingWidth(const QTableView &grid, int column);

// Makes the grid's font and header font one point larger (step +1, up to
// 16) or smaller (step -1, down to 6), the header one pixel taller or
// lower; false when the font was at its limit already.
bool StepGridFont(QTableView &grid, int step);
