#pragma once

#include "services/glt2v3/Glt2V3Columns.h"
#include "services/glt2v3/Glt2V3GridRows.h"

// How a grid computes its cells.
struct TGlt2V3CellContext {
    const TGLT3Config &Config;
    int Tab = 1;
    bool System1 = true;
    // The archive tabs of the GLT-2 V3 view show the counter at the end of
    // each interval instead of its growth.
    bool Cumulative = false;
    // The ZMV-1 v2 view: nothing is clamped at 0, and the archive tabs show
    // the growth since the row displayed below.
    bool Plain = false;
};

// The rows a cell is computed from: the grid row's stored row, the row one
// interval later, and the stored row of the grid row displayed below; a
// missing one is a row of zeros.
struct TGlt2V3Cells {
    QDateTime Date;
    const TGlt2V3Row &Cur;
    const TGlt2V3Row &Next;
    const TGlt2V3Row &Below;
};

// The text of one cell, in the program's number formats; empty for a value
// the meter did not have.
QString Glt2V3CellText(const TGlt2V3Column &column, const TGlt2V3Cells &cells, const TGlt2V3CellContext &context);

// The value behind a counter cell of an archive tab (energy in the device's
// unit, volumes and masses in m3 and t) before formatting.
double Glt2V3ArchiveValue(const TGlt2V3Column &column, const TGlt2V3Cells &cells, const TGlt2V3CellContext &context);
