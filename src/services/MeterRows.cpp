#include "services/MeterRows.h"

#include "core/DateText.h"
#include "storage/CounterDB.h"

TMeterRows MeterRows(const QString &table, std::int64_t cid, const std::optional<TGridPeriod> &period)
{
    TMeterRows rows{QStringLiteral(" FROM %1 where %1.CID=?").arg(table), {qlonglong(cid)}};
    if (period) {
        rows.from += QStringLiteral(" and %1.DT>=? and %1.DT<=?").arg(table);
        rows.values << WallTime(period->From) << WallTime(period->To);
    }
    return rows;
}

std::size_t CountRows(TCounterDB &db, const TMeterRows &rows)
{
    TSelect count(db, QStringLiteral("SELECT COUNT(*)") + rows.from, rows.values);
    return std::size_t(count->Fields(0).AsInt64());
}
