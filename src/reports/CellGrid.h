#pragma once

#include "reports/PreparedReport.h"

#include <vector>

// The memos of prepared pages laid on a grid of rows and columns drawn
// through their edges, for the formats that think in cells (spreadsheets,
// word-processor tables). Edges closer than a couple of pixels are one
// edge; pages follow one another downwards.
struct TGridCell {
    const TPreparedObject *Object = nullptr;
    int Row = 0;
    int Column = 0;
    int RowSpan = 1;
    int ColumnSpan = 1;
};

struct TCellGrid {
    std::vector<double> ColumnEdges;   // x, left to right: columns + 1 edges
    std::vector<double> RowEdges;      // y on the stacked pages: rows + 1 edges
    std::vector<int> PageFirstRow;     // the first row of each page
    std::vector<TGridCell> Cells;      // in row, then column order
    int Dropped = 0;                   // memos hidden under others

    int Columns() const { return ColumnEdges.empty() ? 0 : static_cast<int>(ColumnEdges.size()) - 1; }
    int Rows() const { return RowEdges.empty() ? 0 : static_cast<int>(RowEdges.size()) - 1; }
};

// The grid of pages [first, last] of a report; memos only (lines, shapes
// and pictures have no cell). Columns are shared by all the pages given.
TCellGrid BuildCellGrid(const TPreparedReport &report, size_t first, size_t last);
