/*
 * Reads one meter's stored rows for a grid tab into compact TGlt2V3Row values and turns them into
 * grid rows. LoadGlt2V3Rows picks the table from the tab, selects only the columns that tab shows,
 * finds each field's cursor column by name once, then copies every record through Read.
 * Glt2V3PlainRows gives a grid row per stored row, while Glt2V3Intervals walks a TGlt2V3Walk over
 * the sorted rows and pairs each interval's start and end rows by index.
 */
#include "services/glt2v3/Glt2V3GridRows.h"

#include "core/DateText.h"
#include "core/TableKinds.h"
#include "services/MeterRows.h"
#include "storage/CounterDB.h"
#include "storage/glt2v3/Glt2V3Tables.h"

#include <QStringList>

#include <cmath>

namespace {

// The cursor's columns of each field of the row; -1 for a column the table
// has not.
struct TColumns {
    // Each array has the length of its TGlt2V3Row field, which Read needs since both share N.
    int dt;
    std::array<int, 5> e;
    std::array<int, 16> v;
    std::array<int, 12> flow;
    std::array<int, 7> t, p;
    std::array<int, 51> times;
    std::array<int, 4> work;
};

// names must hold at least N entries, as it is indexed up to N - 1.
template <std::size_t N>
void Find(const TCursor &q, std::array<int, N> &at, const QStringList &names)
{
    for (std::size_t i = 0; i < N; ++i)
        at[i] = q.FieldIndex(names[int(i)]);
}

// Numbered("T%1AVG", 3) gives T1AVG, T2AVG, T3AVG.
QStringList Numbered(const char *pattern, int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << QString::fromLatin1(pattern).arg(n);
    return names;
}

template <std::size_t N>
QStringList Names(const std::array<const char *, N> &names)
{
    QStringList list;
    for (const char *name : names)
        list << QLatin1String(name);
    return list;
}

// V and M alternate per channel, matching the Flow indexes 2(n - 1) and 2(n - 1) + 1.
QStringList FlowNames()
{
    QStringList flows;
    for (int n = 1; n <= 6; ++n)
        flows << QStringLiteral("V%1FLOW").arg(n) << QStringLiteral("M%1FLOW").arg(n);
    return flows;
}

// The order is that of Work, so kV3WorkNormal1 (1) and kV3Idle (3) point at the right entries.
const QStringList kWorkNames{"WORKTIME", "WORKTIMENORMAL1", "WORKTIMENORMAL2", "IDLETIME"};

bool IsCurrent(int tab) { return tab == 1 || tab == 4; }

// Tabs 4 to 6 read the tables of tabs 1 to 3: tab 5 gives 2.
int TableKind(int tab) { return tab > 3 ? tab - 3 : tab; }

// The columns a tab shows something of: the counters, flows, temperatures
// and pressures on the data tabs, the time counters on the error tabs. A
// table row has near a hundred columns; reading only these halves a load.
QStringList TabColumns(int tab)
{
    QStringList names{QStringLiteral("DT")};
    if (tab >= 4)
        return names + Names(kGlt2V3TimeNames) + (tab == 4 ? QStringList() : kWorkNames);
    names += Names(kGlt2V3EnergyNames) + Names(kGlt2V3VolumeNames);
    if (tab == 1)
        names += FlowNames();
    return names + Numbered(tab == 1 ? "T%1" : "T%1AVG", 7) + Numbered(tab == 1 ? "P%1" : "P%1AVG", 7);
}

// Fields the select does not list come back as -1, so Read skips them and they keep their zeros.
TColumns Locate(const TCursor &q, bool current)
{
    TColumns c{};
    c.dt = q.FieldIndex(QStringLiteral("DT"));
    Find(q, c.e, Names(kGlt2V3EnergyNames));
    Find(q, c.v, Names(kGlt2V3VolumeNames));
    Find(q, c.flow, FlowNames());
    Find(q, c.t, Numbered(current ? "T%1" : "T%1AVG", 7));
    Find(q, c.p, Numbered(current ? "P%1" : "P%1AVG", 7));
    Find(q, c.times, Names(kGlt2V3TimeNames));
    Find(q, c.work, kWorkNames);
    return c;
}

// A column at -1 leaves the value as it was. Floating fields turn an invalid variant into NaN;
// integer fields take toLongLong converted to T.
template <typename T, std::size_t N>
void Read(const TCursor &q, const std::array<int, N> &at, std::array<T, N> &values)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (at[i] < 0)
            continue;
        const QVariant value = q.Value(at[i]);
        if constexpr (std::is_floating_point_v<T>)
            values[i] = value.isValid() ? T(value.toDouble()) : T(std::nan(""));
        else
            values[i] = T(value.toLongLong());
    }
}

} // namespace

std::vector<TGlt2V3Row> LoadGlt2V3Rows(TCounterDB &db, std::int64_t cid, int tab,
                                       const std::optional<TGridPeriod> &period)
{
    const QString t = Glt2V3TableName(TableKind(tab));
    const TMeterRows select = MeterRows(t, cid, period);
    std::vector<TGlt2V3Row> rows;
    // Reserves with the count of the same selection, so the loop does not reallocate.
    rows.reserve(CountRows(db, select));
    // ORDER BY DT gives the oldest-first order that the single pass of Glt2V3Intervals relies on.
    TSelect q(db, QStringLiteral("SELECT ") + TabColumns(tab).join(u',') + select.from
                      + QStringLiteral(" ORDER BY %1.DT;").arg(t),
              select.values);
    const TColumns c = Locate(*q, IsCurrent(tab));
    for (; !q->Eof(); q->Next()) {
        // emplace_back gives a zero-filled row; fields not read stay zero.
        TGlt2V3Row &row = rows.emplace_back();
        row.DT = q->Fields(c.dt).AsDateTime();
        Read(*q, c.e, row.E);
        Read(*q, c.v, row.V);
        Read(*q, c.flow, row.Flow);
        Read(*q, c.t, row.T);
        Read(*q, c.p, row.P);
        Read(*q, c.times, row.Times);
        Read(*q, c.work, row.Work);
    }
    return rows;
}

std::vector<TGlt2V3GridRow> Glt2V3PlainRows(const std::vector<TGlt2V3Row> &rows)
{
    std::vector<TGlt2V3GridRow> grid;
    grid.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        grid.push_back({rows[i].DT, int(i), -1});
    return grid;
}

// Without RealCalc the walk starts one step before From: daily at midnight of the previous day,
// hourly at 23:00 of it.
QDateTime TGlt2V3Walk::First() const
{
    const QDateTime midnight = WallTime(From);
    if (RealCalc)
        return midnight;
    return Hourly ? midnight.addSecs(-3600) : midnight.addDays(-1);
}

QDateTime TGlt2V3Walk::Last() const { return WallTime(To, QTime(23, 59, 59, 999)); }

// The period ends one step past Last, so the row that closes the last interval is loaded too.
TGridPeriod WalkPeriod(const TGlt2V3Walk &walk) { return {walk.First(), walk.Step(walk.Last())}; }

std::vector<TGlt2V3GridRow> Glt2V3Intervals(const std::vector<TGlt2V3Row> &rows, const TGlt2V3Walk &walk)
{
    std::vector<TGlt2V3GridRow> grid;
    // The dates asked for never go back, so one pass over the rows (oldest
    // first) finds them all.
    std::size_t p = 0;
    // p only moves forward and only an exact date matches, so a row off the interval boundary is
    // never paired. Asking for at and then next keeps the dates rising, as the next interval's
    // start equals this one's end.
    const auto rowAt = [&rows, &p](const QDateTime &at) {
        while (p < rows.size() && rows[p].DT < at)
            ++p;
        return p < rows.size() && rows[p].DT == at ? int(p) : -1;
    };
    const QDateTime last = walk.Last();
    for (QDateTime cur = walk.First(); cur <= last; cur = walk.Step(cur)) {
        const int at = rowAt(cur);
        const int next = rowAt(walk.Step(cur));
        // Daily with rows at days D and D + 1 only: without RealCalc the walk keeps D (both rows)
        // and D + 1 (Next -1); with it, it keeps D - 1 (Cur -1) and D.
        if ((walk.RealCalc ? next : at) < 0)
            continue;
        grid.push_back({cur, at, next});
    }
    return grid;
}
