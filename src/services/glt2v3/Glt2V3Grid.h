#pragma once

#include "services/glt2v3/Glt2V3CellText.h"

#include <optional>
#include <vector>

class TCounterDB;

// What a GLT-2 V3 grid shows: the tab, the shown system, the period and how
// the rows are formed.
struct TGlt2V3GridOptions {
    int Tab = 1;
    bool System1 = true;
    // Days of the period; none: every row of the meter (the ZMV-1 v2 view
    // with its filter off).
    std::optional<std::pair<QDate, QDate>> Days;
    bool RealCalc = false;
    bool Cumulative = false;
    bool Plain = false;      // the ZMV-1 v2 view: a grid row per stored row
    int SortMode = 1;        // 1 newest first, else oldest first
};

// The rows and columns of one tab of a GLT-2 V3 or ZMV-1 v2 meter: one
// light stored row per row, cell texts made when asked for.
class TGlt2V3Grid {
public:
    // Empties the grid: no columns, no rows (a meter without configuration).
    void Clear();
    void Load(TCounterDB &db, qint64 cid, const TGLT3Config &config, const TGlt2V3GridOptions &options);

    int RowCount() const { return int(FGrid.size()); }
    const QList<TGlt2V3Column> &Columns() const { return FColumns; }
    // Rows in display order.
    QString Text(int row, int column) const;
    QDateTime Date(int row) const { return FGrid[std::size_t(row)].Date; }

private:
    const TGlt2V3Row &Stored(int index, const TGlt2V3Row &none) const;

    std::optional<TGLT3Config> FConfig;
    TGlt2V3GridOptions FOptions;
    QList<TGlt2V3Column> FColumns;
    std::vector<TGlt2V3Row> FRows;
    std::vector<TGlt2V3GridRow> FGrid;
};
