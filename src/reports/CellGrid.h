#pragma once

#include "reports/PreparedReport.h"

#include <vector>

// The memos of prepared pages laid on a grid of rows and columns drawn
// through their edges, for the formats that think in cells (spreadsheets,
// word-processor tables). Edges closer than a couple of pixels are one
// edge.
struct TGridCell {
    const TPreparedObject *Object = nullptr;
    int Row = 0;
    int Column = 0;
    int RowSpan = 1;
    int ColumnSpan = 1;
};

struct TCellGrid {
    std::vector<double> ColumnEdges;   // x, left to right: columns + 1 edges
    std::vector<double> RowEdges;      // y, top to bottom: rows + 1 edges
    std::vector<TGridCell> Cells;      // in row, then column order
    int Dropped = 0;                   // memos hidden under others

    int Columns() const { return ColumnEdges.empty() ? 0 : static_cast<int>(ColumnEdges.size()) - 1; }
    int Rows() const { return RowEdges.empty() ? 0 : static_cast<int>(RowEdges.size()) - 1; }
};

// The grid of a page; memos only (lines, shapes and pictures have no
// cell). Memos take the nearest of the given column edges, or the page
// makes its own when none are given.
TCellGrid BuildCellGrid(const TPreparedPage &page, std::vector<double> columns = {});

// The column edges every page of a layout can use: the edges of all its
// memos where they print (multi-column bands in each of their columns).
std::vector<double> LayoutColumnEdges(const TReportLayout &layout);
