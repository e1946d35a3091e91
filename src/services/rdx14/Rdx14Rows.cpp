/*
 * Reads stored RDX-14 rows into fixed arrays and turns raw values into cell text and column
 * captions. LoadRdx14Rows leaves NaN wherever a column is NULL, and Rdx14CellText turns that NaN
 * into an empty cell. Rdx14ColumnCaption picks its caption by the channel entry of a mask, so
 * captions and values share the same entry numbering.
 */
#include "services/rdx14/Rdx14Rows.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/NumberText.h"
#include "core/Units.h"
#include "services/glt2/Glt2GridRows.h"
#include "protocols/rdx14/Rdx14Record.h"
#include "storage/CounterDB.h"

std::vector<TRdx14Row> LoadRdx14Rows(TCounterDB &db, std::int64_t cid, int kind,
                                     const std::optional<TGridPeriod> &period)
{
    std::vector<TRdx14Row> rows;
    // The selected column order fixes the indices: field 0 is DT, and fields 1 to 7 fill values[0]
    // to values[6].
    const auto [sql, values] = StoredRowsStatement(QStringLiteral("DT, T1, T2, T3, T4, T5, V1, V2"), cid, kind, period);
    TSelect q(db, sql, values);
    for (; !q->Eof(); q->Next()) {
        TRdx14Row &row = rows.emplace_back();
        row.DT = q->Fields(0).AsDateTime();
        for (int i = 0; i < 7; ++i)
            if (!q->Fields(i + 1).IsNull())
                row.values[std::size_t(i)] = q->Fields(i + 1).AsDouble();
    }
    return rows;
}

double Rdx14Value(double raw, std::uint8_t code) { return raw / GetCoef(code, true, 0); }

QString Rdx14CellText(double raw, std::uint8_t code)
{
    if (std::isnan(raw))
        return {};
    const double v = Rdx14Value(raw, code);
    // Both checks compare truncated values, so anything from -128 down to, but not including, -129
    // counts as a missing-sensor mark. For the second check, v = -327.675 gives v * 100 =
    // -32767.5, which truncates to -32767 and so gives "--".
    if (std::trunc(v) == -128 || std::trunc(v * 100) == -32767)
        return QStringLiteral("--");
    return FormatF(v);
}

QString Rdx14ColumnCaption(std::int64_t mask, std::uint8_t code, const TRDX14ConfigData &work)
{
    // The first letter is the Latin T; "c" in "Tc1" is Latin, the rest Cyrillic.
    constexpr int kHotWater = 2;
    // Only the second and fourth captions depend on the circuits: each one switches its letter
    // form when its circuit's function is 2.
    const bool hotWater1 = work.K[0].fKontur == kHotWater, hotWater2 = work.K[1].fKontur == kHotWater;
    switch (Rdx14ChannelEntry(mask)) {
    case 1: return QStringLiteral("Tн") + GetUnitText(code);
    case 2: return (hotWater1 ? QStringLiteral("Tг1") : QStringLiteral("Tc1")) + GetUnitText(code);
    case 3: return QStringLiteral("Tо1") + GetUnitText(code);
    case 4: return (hotWater2 ? QStringLiteral("Tг2") : QStringLiteral("Tc2")) + GetUnitText(code);
    case 5: return QStringLiteral("Tо2") + GetUnitText(code);
    case 6: return QStringLiteral("Tз1") + GetUnitText(code);
    case 7: return QStringLiteral("Tз2") + GetUnitText(code);
    default: return Tr("colDT", QStringLiteral("ДАТА"));
    }
}
