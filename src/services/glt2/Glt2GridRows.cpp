#include "services/glt2/Glt2GridRows.h"

#include "core/TableKinds.h"
#include "services/MeterRows.h"
#include "storage/CounterDB.h"
#include "storage/glt2/Glt2Tables.h"

#include <algorithm>
#include <cmath>

namespace {

// The channels each table kind stores, by bit.
QList<int> KindChannels(int kind)
{
    QList<int> bits;
    const auto range = [&bits](int from, int to) {
        for (int bit = from; bit <= to; ++bit)
            bits << bit;
    };
    if (kind == tkDayErrors || kind == tkHourErrors) {
        range(37, 48);   // TSUM1 to T34MIN
        return bits;
    }
    range(1, 10);        // E1 to V5
    if (kind != tkDays && kind != tkHours)
        range(11, 18);   // P1 to Q5: current values only
    range(19, 34);       // T1 to TRUN1
    if (kind == tkDays || kind == tkHours)
        bits << 35;      // TRUN2
    return bits;
}

} // namespace

std::pair<QString, QVariantList> StoredRowsStatement(const QString &columns, std::int64_t cid, int kind,
                                                     const std::optional<TGridPeriod> &period)
{
    const QString t = Glt2TableName(kind);
    const TMeterRows select = MeterRows(t, cid, period);
    const QString order = t == QLatin1String("GLT2REALDATA") ? QStringLiteral("NPP") : QStringLiteral("DT");
    return {QStringLiteral("SELECT ") + columns + select.from
                + QStringLiteral(" ORDER BY %1.%2 descending;").arg(t, order),
            select.values};
}

std::vector<TGLT2RealRec> LoadGlt2Rows(TCounterDB &db, std::int64_t cid, int kind,
                                       const std::optional<TGridPeriod> &period)
{
    std::vector<TGLT2RealRec> rows;
    rows.reserve(CountRows(db, MeterRows(Glt2TableName(kind), cid, period)));
    const auto [sql, values] = StoredRowsStatement(QStringLiteral("*"), cid, kind, period);
    TSelect q(db, sql, values);
    const int dt = q->FieldIndex(QStringLiteral("DT"));
    QList<std::pair<int, int>> columns;   // channel bit, cursor column
    for (int bit : KindChannels(kind))
        if (const int column = q->FieldIndex(Glt2FieldName(bit)); column >= 0)
            columns.append({bit, column});
    for (; !q->Eof(); q->Next()) {
        TGLT2RealRec &row = rows.emplace_back();
        row.DandT = q->Fields(dt).AsDateTime();
        for (const auto &[bit, column] : columns) {
            // A NULL is a value the meter did not have: missing, not 0.
            const QVariant value = q->Value(column);
            SetChannelValue(row, bit, value.isValid() ? value.toDouble() : std::nan(""));
        }
    }
    return rows;
}

void SortGlt2Rows(std::vector<TGLT2RealRec> &rows, int sortMode)
{
    const auto newer = [](const TGLT2RealRec &a, const TGLT2RealRec &b) { return a.DandT > b.DandT; };
    const auto older = [](const TGLT2RealRec &a, const TGLT2RealRec &b) { return a.DandT < b.DandT; };
    if (sortMode == 1)
        std::stable_sort(rows.begin(), rows.end(), newer);
    else
        std::stable_sort(rows.begin(), rows.end(), older);
}
