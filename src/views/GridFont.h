#pragma once

class QTableView;

// The grid's font and header one point larger (step +1) or smaller (-1),
// the header one pixel higher or lower; from 6 to 16 points. False when the
// font is already at its bound.
bool StepGridFont(QTableView &grid, int step);
