/*
 * Reads report data for GLT-2 and GLT-2 V3 meters from their archive tables into fixed slot
 * arrays. The meter's data family decides which column expressions are selected. The select
 * builders and the row readers walk the same tables in the same order, so the n-th selected column
 * lands in its slot; V3 rows also collect error codes as text. Further functions find the newest
 * reading, the daily error times, the date span of an archive, whether a T5 field is described,
 * and the divisors and resolution codes that scale each slot.
 */
#include "services/reports/ArchiveRows.h"

#include "core/MeterKinds.h"
#include "core/Settings.h"
#include "core/TableKinds.h"
#include "core/Units.h"
#include "storage/CounterDB.h"
#include "storage/ReadingTables.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// Slots that are never read, and NULL fields, hold NaN so that an absent value is not mistaken for
// zero.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// A column of the step rows: its expression in the GLT-2 tables and in the
// GLT-2 V3 archives, and its slot.
struct TStepColumn {
    // A null expression means the family has no such column. It is then neither selected nor read,
    // and its slot stays NaN unless filled otherwise.
    const char *Glt2;
    const char *V3;
    int Slot;
};

// The V3 archives count volumes and masses in litres and kilograms.
constexpr TStepColumn kStepColumns[] = {
    {"E1", "E1", csE1},           {"E2", "E2", csE2},
    {"V1", "V1/1000", csV1},      {"V2", "V2/1000", csV2},
    {"SUBV2", "V1R/1000", csSUBV2}, {"V3", "V3/1000", csV3},
    {"V4", "V4/1000", csV4},      {"V5", "V5/1000", csV5},
    {nullptr, "M1/1000", csM1},   {nullptr, "M2/1000", csM2},
    {nullptr, "M3/1000", csM3},   {nullptr, "M4/1000", csM4},
    {nullptr, "M5/1000", csM5},   {"T1", "T1AVG", csT1},
    {"T2", "T2AVG", csT2},        {"T3", "T3AVG", csT3},
    {"T4", "T4AVG", csT4},        {"T5", "T5AVG", csT5},
    {"PP1", "P1AVG", csPP1},      {"PP2", "P2AVG", csPP2},
    {"PP3", "P3AVG", csPP3},      {"PP4", "P4AVG", csPP4},
    {"PP5", "P5AVG", csPP5},      {"TON", "WORKTIME", csTON},
    {"TRUN1", "WORKTIMENORMAL1", csTRUN1}, {"TRUN2", "WORKTIMENORMAL2", csTRUN2},
    {nullptr, "IDLETIME", csIdle},
};

// The error times of a V3 archive row in the order their codes are listed.
struct TErrorCode {
    QString Column;
    QString Code;
};

// Built once, on the first call. This order is both the order of the selected V3 error columns and
// the order of codes in the error text, which gives 51 entries in all.
const std::vector<TErrorCode> &ErrorCodes()
{
    static const std::vector<TErrorCode> codes = [] {
        std::vector<TErrorCode> list{{"TIMEQ1NEG", "H4"}, {"TIMEQ2NEG", "H5"}};
        // QString::arg replaces every %1, so "TIMEG%1G%1MAX" with i = 2 and firstCode 11 gives
        // TIMEG2G2MAX with code H12.
        const auto numbered = [&](const char *pattern, int count, int firstCode) {
            for (int i = 1; i <= count; ++i)
                list.push_back({QString::fromLatin1(pattern).arg(i), QStringLiteral("H%1").arg(firstCode + i - 1)});
        };
        numbered("TIMEG%1G%1MAX", 6, 11);
        numbered("TIMEG%1G%1MIN", 6, 21);
        numbered("TIMEG%1ERROR", 6, 31);
        numbered("TIMEG%1EMPTY", 6, 41);
        numbered("TIMEG%1REVERS", 6, 51);
        list.push_back({"TIMEM12MAX", "H61"});
        list.push_back({"TIMEM34MAX", "H62"});
        numbered("TIMET%1ERROR", 7, 71);
        list.push_back({"TIMET12MIN", "H81"});
        list.push_back({"TIMET34MIN", "H82"});
        list.push_back({"TIMET56MIN", "H83"});
        numbered("TIMEP%1ERROR", 7, 91);
        return list;
    }();
    return codes;
}

// The three arrays run parallel by slot: the slot's name, its GLT-2 error-table column and its V3
// day-archive column.
constexpr std::array<const char *, kErrorSlots> kErrorNames = {
    "H4", "H5", "HQ1MAX", "HQ2MAX", "HQ3MAX", "HQ4MAX", "HQ1MIN", "HQ2MIN", "HQ3MIN", "HQ4MIN", "H6", "H7"};
constexpr std::array<const char *, kErrorSlots> kErrorGlt2 = {
    "TSUM1", "TSUM2", "TQMAX1", "TQMAX2", "TQMAX3", "TQMAX4", "TQMIN1", "TQMIN2", "TQMIN3", "TQMIN4", "T12MIN", "T34MIN"};
constexpr std::array<const char *, kErrorSlots> kErrorV3 = {
    "TIMEQ1NEG",   "TIMEQ2NEG",   "TIMEG1G1MAX", "TIMEG2G2MAX", "TIMEG3G3MAX", "TIMEG4G4MAX",
    "TIMEG1G1MIN", "TIMEG2G2MIN", "TIMEG3G3MIN", "TIMEG4G4MIN", "TIMET12MIN",  "TIMET34MIN"};

bool IsV3(const TCounterData &meter) { return MeterKind(meter.ctype).data == TDataFamily::Glt2V3; }

double Number(const TCursor &row, int index)
{
    const TField field = row.Fields(index);
    return field.IsNull() ? kMissing : field.AsDouble();
}

TSlotValues NoValues()
{
    TSlotValues values;
    values.fill(kMissing);
    return values;
}

// Selects t.DT first, then each step column the family has in table order, and for V3 every error
// column in ErrorCodes order. LoadStepRows reads the fields by that same order. The period
// includes both ends.
QString StepSelect(const TCounterData &meter, const QString &table)
{
    const bool v3 = IsV3(meter);
    QStringList columns{QStringLiteral("t.DT")};
    for (const TStepColumn &c : kStepColumns)
        if (const char *expression = v3 ? c.V3 : c.Glt2)
            columns << QStringLiteral("t.") + QLatin1String(expression);
    if (v3)
        for (const TErrorCode &e : ErrorCodes())
            columns << QStringLiteral("t.") + e.Column;
    return QStringLiteral("SELECT %1 FROM %2 t WHERE t.CID=? AND t.DT>=? AND t.DT<=? ORDER BY t.DT")
        .arg(columns.join(QStringLiteral(", ")), table);
}

// The codes of the error times a V3 row counted, each followed by a blank.
QString ErrorText(const TCursor &row, int first)
{
    QString text;
    const std::vector<TErrorCode> &codes = ErrorCodes();
    for (size_t i = 0; i < codes.size(); ++i) {
        const double v = Number(row, first + int(i));
        if (!std::isnan(v) && v != 0)
            text += codes[i].Code + u' ';
    }
    return text;
}

} // namespace

std::vector<TStepRow> LoadStepRows(TCounterDB &db, const TCounterData &meter, bool hourly, const QDateTime &from,
                                   const QDateTime &to)
{
    const bool v3 = IsV3(meter);
    const QString table = ArchiveTable(MeterKind(meter.ctype).data, hourly ? tkHours : tkDays);
    std::vector<TStepRow> rows;
    // A family without an archive of this kind yields no rows rather than a failed query.
    if (table.isEmpty())
        return rows;
    TSelect q(db, StepSelect(meter, table), {qint64(meter.ID), from, to});
    for (; !q->Eof(); q->Next()) {
        TStepRow row{q->Fields(0).AsDateTime(), NoValues(), QString()};
        // Index advances only over selected columns, matching StepSelect; field 0 is the date.
        int index = 1;
        for (const TStepColumn &c : kStepColumns)
            if (v3 ? c.V3 : c.Glt2)
                row.Values[c.Slot] = Number(*q, index++);
        // V3 error columns follow directly after the step columns, so index already points at the
        // first of them.
        if (v3)
            row.Errors = ErrorText(*q, index);
        else   // the masses of a GLT-2 report are its volumes
            for (int m = 0; m < 5; ++m)
                row.Values[csM1 + m] = row.Values[std::array{csV1, csV2, csV3, csV4, csV5}[m]];
        rows.push_back(std::move(row));
    }
    return rows;
}

// GLT-2 takes its newest row by NPP from its current table, and V3 takes its newest row by DT from
// its data table; ROWS 1 keeps a single row. Slots not in the chosen column list stay NaN.
std::optional<TStepRow> LoadNewestReading(TCounterDB &db, const TCounterData &meter)
{
    struct TColumn {
        const char *Name;
        int Slot;
    };
    static constexpr TColumn glt2[] = {
        {"E1", csE1}, {"E2", csE2}, {"V1", csV1}, {"V2", csV2}, {"SUBV2", csSUBV2}, {"V3", csV3},
        {"V4", csV4}, {"V5", csV5}, {"TON", csTON}, {"TRUN", csTRUN1}, {"TRUN1", csTRUN2}};
    static constexpr TColumn v3[] = {
        {"E1", csE1}, {"E2", csE2}, {"V1", csV1}, {"V2", csV2}, {"V1R", csSUBV2}, {"V3", csV3}, {"V4", csV4},
        {"V5", csV5}, {"M1", csM1}, {"M2", csM2}, {"M3", csM3}, {"M4", csM4}, {"M5", csM5}};
    const bool isV3 = IsV3(meter);
    const std::span<const TColumn> columns = isV3 ? std::span<const TColumn>(v3) : std::span<const TColumn>(glt2);
    QStringList names{QStringLiteral("DT")};
    for (const TColumn &c : columns)
        names << QLatin1String(c.Name);
    const QString sql = isV3 ? QStringLiteral("SELECT %1 FROM GLT2V3DATA WHERE CID=? ORDER BY DT descending ROWS 1")
                             : QStringLiteral("SELECT %1 FROM GLT2REALDATA WHERE CID=? ORDER BY NPP descending ROWS 1");
    TSelect q(db, sql.arg(names.join(QStringLiteral(", "))), {qint64(meter.ID)});
    // A meter with no stored current row gives none.
    if (q->Eof())
        return std::nullopt;
    TStepRow row{q->Fields(0).AsDateTime(), NoValues(), QString()};
    for (size_t i = 0; i < columns.size(); ++i)
        row.Values[columns[i].Slot] = Number(*q, int(i) + 1);
    return row;
}

const std::array<const char *, kErrorSlots> &ErrorSlotNames() { return kErrorNames; }
const std::array<const char *, kErrorSlots> &ErrorSlotColumns() { return kErrorGlt2; }

std::vector<TErrorRow> LoadErrorRows(TCounterDB &db, const TCounterData &meter, const QDateTime &from,
                                     const QDateTime &to)
{
    const bool v3 = IsV3(meter);
    const TDataFamily family = MeterKind(meter.ctype).data;
    // V3 error times are read from its day archive, and GLT-2 error times from its day error
    // table. Both are selected as 12 columns in slot order after DT.
    const QString table = ArchiveTable(family, v3 ? tkDays : tkDayErrors);
    std::vector<TErrorRow> rows;
    if (table.isEmpty())
        return rows;
    QStringList columns{QStringLiteral("DT")};
    for (const char *column : v3 ? kErrorV3 : kErrorGlt2)
        columns << QLatin1String(column);
    TSelect q(db,
              QStringLiteral("SELECT %1 FROM %2 WHERE CID=? AND DT>=? AND DT<=? ORDER BY DT")
                  .arg(columns.join(QStringLiteral(", ")), table),
              {qint64(meter.ID), from, to});
    for (; !q->Eof(); q->Next()) {
        TErrorRow row{q->Fields(0).AsDateTime(), {}};
        for (int i = 0; i < kErrorSlots; ++i)
            row.Values[i] = Number(*q, i + 1);
        rows.push_back(row);
    }
    return rows;
}

std::optional<std::pair<QDateTime, QDateTime>> ArchiveSpan(TCounterDB &db, const QString &table, qint64 cid,
                                                           const QDateTime &from, const QDateTime &to)
{
    // An aggregate query always returns one row, so an empty range shows up as a NULL MIN and
    // gives none.
    TSelect q(db, QStringLiteral("SELECT MIN(DT), MAX(DT) FROM %1 WHERE CID=? AND DT>=? AND DT<=?").arg(table),
              {cid, from, to});
    if (q->Eof() || q->Fields(0).IsNull())
        return std::nullopt;
    return std::make_pair(q->Fields(0).AsDateTime(), q->Fields(1).AsDateTime());
}

bool HasT5Field(TCounterDB &db, qint64 cid)
{
    // True when any FIELDINFO row of the meter, of any table type, is named exactly 'T5'.
    TSelect q(db, QStringLiteral("SELECT FIELDINFO.FTYPE FROM FIELDINFO WHERE FIELDINFO.CID=? AND FIELDINFO.NAME='T5'"),
              {cid});
    return !q->Eof();
}

namespace {

// The slots whose resolution code the header reads for its units.
bool KeepsCode(int slot)
{
    // The slots whose codes the header reads for its units; every other slot keeps its default
    // code.
    return slot == csE1 || (slot >= csV1 && slot <= csV4) || slot == csV5 || slot == csSUBV2
        || (slot >= csM1 && slot <= csM5) || slot == csPP1 || slot == csPP3 || slot == csTON || slot == csTRUN1;
}

// V3 meters use fixed codes instead of stored ones. A TCode of 0, 1 or 2 picks from the energy
// table, and any larger value gives 0. PCode 0 selects 104 for both pressure slots, and any other
// value selects 255.
void FixedV3Codes(const TGLT3Config &config, TSlotCodes &codes)
{
    static constexpr std::uint8_t energy[] = {13, 5, 0};
    const std::uint32_t tcode = config.Field("TCode");
    codes[csE1] = tcode < 3 ? energy[tcode] : 0;
    for (int slot : {csV1, csV2, csV3, csV4, csV5, csSUBV2})
        codes[slot] = 19;   // cubic metres
    for (int slot = csM1; slot <= csM5; ++slot)
        codes[slot] = 27;   // tonnes
    codes[csT1] = 89;
    codes[csPP1] = codes[csPP3] = config.Field("PCode") == 0 ? 104 : 255;
    codes[csTRUN1] = codes[csTON] = 32;
}

} // namespace

// V3 meters read no FIELDINFO. They get the fixed codes when a config is given, and otherwise
// return the default scale; no divisors are set either way. For GLT-2, each current-table row
// whose name maps to a slot sets that slot's divisor, using GetCoefK or GetCoef by the kind's flag
// and the energy-unit option; rows with unknown names are skipped, and a repeated name overwrites
// the earlier one.
TChannelScale LoadDivisors(TCounterDB &db, const TCounterData &meter, const TGLT3Config *config)
{
    TChannelScale scale;
    if (IsV3(meter)) {
        if (config)
            FixedV3Codes(*config, scale.Codes);
        return scale;
    }
    const bool glt2k = MeterKind(meter.ctype).report.glt2kCoefs;
    const int energyUnit = Opt().EType;
    TSelect q(db, QStringLiteral("SELECT FIELDINFO.NAME, FIELDINFO.RAZR FROM FIELDINFO WHERE FIELDINFO.CID=? AND "
                                 "FIELDINFO.TABLETYPE=?"),
              {qint64(meter.ID), int(tkReal)});
    for (; !q->Eof(); q->Next()) {
        const int slot = ChannelSlot(q->Fields(0).AsString());
        if (slot < 0)
            continue;
        const auto code = std::uint8_t(q->Fields(1).AsInteger());
        scale.Divisors[slot] = glt2k ? GetCoefK(code, false, energyUnit) : GetCoef(code, false, energyUnit);
        if (KeepsCode(slot))
            scale.Codes[slot] = code;
    }
    return scale;
}

// Scales by error slot index: a name matches after trimming and upper-casing, so case in the
// stored names does not matter. Every matched slot keeps its code as well as its divisor.
TChannelScale LoadErrorDivisors(TCounterDB &db, qint64 cid)
{
    TChannelScale scale;
    const int energyUnit = Opt().EType;
    TSelect q(db, QStringLiteral("SELECT FIELDINFO.NAME, FIELDINFO.RAZR FROM FIELDINFO WHERE FIELDINFO.CID=? AND "
                                 "FIELDINFO.TABLETYPE=?"),
              {cid, int(tkDayErrors)});
    for (; !q->Eof(); q->Next()) {
        const QString name = q->Fields(0).AsTrimmed().toUpper();
        for (int i = 0; i < kErrorSlots; ++i)
            if (name == QLatin1String(kErrorGlt2[i])) {
                const auto code = std::uint8_t(q->Fields(1).AsInteger());
                scale.Divisors[i] = GetCoef(code, false, energyUnit);
                scale.Codes[i] = code;
            }
    }
    return scale;
}
