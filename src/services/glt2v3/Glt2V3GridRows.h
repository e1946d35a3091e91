#pragma once

#include "core/Period.h"

#include <QDateTime>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TCounterDB;

// One stored row of the GLT-2 V3 tables, as light as the grid can keep a
// hundred thousand of them. A missing value (NULL) is NaN; a row that is
// not there reads as all zeros.
struct TGlt2V3Row {
    QDateTime DT;
    std::array<double, 5> E{};      // E1 … E4, E1R
    std::array<double, 16> V{};     // V1 … V6, V1R, V2R, M1 … M6, M1R, M2R
    std::array<double, 12> Flow{};  // V1FLOW, M1FLOW … V6FLOW, M6FLOW (current rows)
    std::array<float, 7> T{};       // T1 … T7 (archives: their averages)
    std::array<float, 7> P{};
    std::array<std::uint16_t, 51> Times{};   // the error-time counters
    std::array<std::uint32_t, 4> Work{};     // WORKTIME, WORKTIMENORMAL1, WORKTIMENORMAL2, IDLETIME
};

// Where the counters of the V array lie.
inline constexpr int kV3Masses = 8;    // M1 is V[8]
inline constexpr int kV3Rev1 = 6;      // V1R, then V2R
inline constexpr int kV3WorkNormal1 = 1, kV3Idle = 3;

// The rows of a meter in the table of a grid tab (1 and 4 current values,
// 2 and 5 daily, 3 and 6 hourly), dated within period when one is given,
// oldest first.
std::vector<TGlt2V3Row> LoadGlt2V3Rows(TCounterDB &db, std::int64_t cid, int tab,
                                       const std::optional<TGridPeriod> &period);

// One row of the grid: the stored row it shows (Cur) and, on the archive
// tabs of the GLT-2 V3 view, the row one interval later whose growth it
// shows (Next); -1 where there is no such row.
struct TGlt2V3GridRow {
    QDateTime Date;
    int Cur = -1;
    int Next = -1;
};

// A grid row per stored row.
std::vector<TGlt2V3GridRow> Glt2V3PlainRows(const std::vector<TGlt2V3Row> &rows);

// The archive intervals (days, or hours when hourly) from the first day to
// the end of the last. Without realCalc the walk begins one interval before
// the first day and lists the intervals that have a row at their start;
// with it, those that have a row at their end.
struct TGlt2V3Walk {
    QDate From, To;
    bool Hourly = false;
    bool RealCalc = false;

    QDateTime Step(const QDateTime &at) const { return Hourly ? at.addSecs(3600) : at.addDays(1); }
    QDateTime First() const;
    QDateTime Last() const;
};
std::vector<TGlt2V3GridRow> Glt2V3Intervals(const std::vector<TGlt2V3Row> &rows, const TGlt2V3Walk &walk);

// The stored rows an interval walk reads: from its first interval to the
// end of its last.
TGridPeriod WalkPeriod(const TGlt2V3Walk &walk);
