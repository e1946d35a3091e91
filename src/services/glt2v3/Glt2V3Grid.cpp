#include "services/glt2v3/Glt2V3Grid.h"

#include "core/DateText.h"

#include <algorithm>
#include <cmath>

namespace {

// Below the last row there is nothing: its differences are its counters.
const TGlt2V3Row kZeros{};

// A row the archive has not: every value missing, so that an interval
// without its start or its end shows no growth rather than a made-up one.
TGlt2V3Row MissingRow()
{
    TGlt2V3Row row;
    const double none = std::nan("");
    row.E.fill(none);
    row.V.fill(none);
    row.Flow.fill(none);
    row.T.fill(float(none));
    row.P.fill(float(none));
    return row;
}
const TGlt2V3Row kMissing = MissingRow();

bool IsArchiveTab(int tab) { return tab != 1 && tab != 4; }

bool IsHourlyTab(int tab) { return tab == 3 || tab == 6; }

} // namespace

void TGlt2V3Grid::Clear()
{
    FConfig.reset();
    FColumns.clear();
    FRows = {};
    FGrid = {};
}

void TGlt2V3Grid::Load(TCounterDB &db, qint64 cid, const TGLT3Config &config, const TGlt2V3GridOptions &options)
{
    Clear();
    FConfig = config;
    FOptions = options;
    FColumns = Glt2V3Columns(options.Tab, config, options.System1);
    if (!options.Plain && IsArchiveTab(options.Tab) && options.Days) {
        const TGlt2V3Walk walk{options.Days->first, options.Days->second, IsHourlyTab(options.Tab), options.RealCalc};
        FRows = LoadGlt2V3Rows(db, cid, options.Tab, WalkPeriod(walk));
        FGrid = Glt2V3Intervals(FRows, walk);
    } else {
        std::optional<TGridPeriod> period;
        if (options.Days)
            period = TGridPeriod{WallTime(options.Days->first), WallTime(options.Days->second, QTime(23, 59, 59))};
        FRows = LoadGlt2V3Rows(db, cid, options.Tab, period);
        FGrid = Glt2V3PlainRows(FRows);
    }
    // The rows come oldest first.
    if (options.SortMode == 1)
        std::reverse(FGrid.begin(), FGrid.end());
}

const TGlt2V3Row &TGlt2V3Grid::Stored(int index, const TGlt2V3Row &none) const
{
    return index < 0 ? none : FRows[std::size_t(index)];
}

QString TGlt2V3Grid::Text(int row, int column) const
{
    const TGlt2V3GridRow &r = FGrid[std::size_t(row)];
    const int below = row + 1 < RowCount() ? FGrid[std::size_t(row + 1)].Cur : -1;
    const TGlt2V3CellContext context{*FConfig, FOptions.Tab, FOptions.System1,
                                     FOptions.Cumulative && IsArchiveTab(FOptions.Tab), FOptions.Plain};
    return Glt2V3CellText(FColumns[column], {r.Date, Stored(r.Cur, kMissing), Stored(r.Next, kMissing), Stored(below, kZeros)},
                          context);
}
