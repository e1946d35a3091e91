/*
 * Builds the register's lines, one per meter. MeterOrder walks the counter tree into a list; First
 * and Next take meters off the front of NodeList; and LoadLine reads each meter's settings and its
 * newest current reading into FRules and FColumns. GetValue answers from that one stored row,
 * passing variables that map to a slot through CounterDelta with a predecessor of 0. The front of
 * NodeList is always the line being printed, and Eof is true once the list is empty.
 */
#include "services/reports/RegisterDataSet.h"

#include "core/MeterKinds.h"
#include "services/reports/ArchiveRows.h"
#include "services/reports/Reports.h"
#include "storage/CounterDB.h"
#include "storage/CounterRows.h"

#include <QMultiMap>

#include <algorithm>

namespace {

const QStringList kFields{"ADDRESS", "CDATE", "E1",  "E2",  "E3",  "E4",    "V1",     "V2",     "SUBV2", "V3",
                          "V4",      "V5",    "P1",  "P2",  "P3",  "Q1",    "Q2",     "Q3",     "Q4",    "Q5",
                          "T1",      "T2",    "T3",  "T4",  "T5",  "PP1",   "PP2",    "PP3",    "PP4",   "PP5",
                          "ERROR1",  "ERROR2", "ERROR3", "TON", "TRUN", "TRUN1", "TRUN2"};

// The slot whose divisor and conversion a variable takes; the others print as stored.
struct TSlotOf {
    const char *Name;
    int Slot;
};
// E3 and E4 share the slots of E1 and E2, and so their scale.
constexpr TSlotOf kSlots[] = {
    {"E1", csE1},   {"E3", csE1},   {"E2", csE2},     {"E4", csE2},     {"V1", csV1},   {"V2", csV2},
    {"SUBV2", csSUBV2}, {"V3", csV3}, {"V4", csV4},   {"V5", csV5},     {"T1", csT1},   {"T2", csT2},
    {"T3", csT3},   {"T4", csT4},   {"T5", csT5},     {"PP1", csPP1},   {"PP2", csPP2}, {"PP3", csPP3},
    {"PP4", csPP4}, {"PP5", csPP5}, {"TON", csTON},   {"TRUN1", csTRUN1}, {"TRUN2", csTRUN2},
};

// Takes the newest V3 row by DT, with its columns renamed to the register's names. P1…P3 fill both
// P and PP, and columns without a V3 source read 0.
const QString kV3Reading = QStringLiteral(
    "SELECT t1.DT, t1.E1, t1.E2, t1.E3, t1.E4, t1.V1, t1.V2, t1.V1R AS SUBV2, t1.V3, t1.V4, t1.V5, t1.P1, t1.P2, "
    "t1.P3, t1.V1FLOW AS Q1, t1.V2FLOW AS Q2, t1.V3FLOW AS Q3, t1.V4FLOW AS Q4, t1.V5FLOW AS Q5, t1.T1, t1.T2, "
    "t1.T3, t1.T4, t1.T5, t1.P1 AS PP1, t1.P2 AS PP2, t1.P3 AS PP3, t1.P4 AS PP4, t1.P5 AS PP5, 0 AS ERROR1, "
    "0 AS ERROR2, 0 AS ERROR3, 0 AS TON, 0 AS TRUN, 0 AS TRUN1, 0 AS TRUN2, t2.ABONENT_ADRESS AS ADDRESS, t3.NAME "
    "FROM GLT2V3DATA t1 LEFT JOIN REPORTSFORM2 t2 ON t1.CID=t2.CID LEFT JOIN COUNTER t3 ON t1.CID=t3.id "
    "WHERE t1.CID=? ORDER BY t1.DT descending ROWS 1;");
// Takes the newest GLT-2 row by NPP rather than by DT.
const QString kGlt2Reading = QStringLiteral(
    "SELECT t1.DT, t1.E1, t1.E2, t1.E3, t1.E4, t1.V1, t1.V2, t1.SUBV2, t1.V3, t1.V4, t1.V5, t1.P1, t1.P2, t1.P3, "
    "t1.Q1, t1.Q2, t1.Q3, t1.Q4, t1.Q5, t1.T1, t1.T2, t1.T3, t1.T4, t1.T5, t1.PP1, t1.PP2, t1.PP3, t1.PP4, t1.PP5, "
    "t1.ERROR1, t1.ERROR2, t1.ERROR3, t1.TON, t1.TRUN, t1.TRUN1, t1.TRUN2, t2.ABONENT_ADRESS AS ADDRESS, t3.NAME "
    "FROM GLT2REALDATA t1 LEFT JOIN REPORTSFORM2 t2 ON t1.CID=t2.CID LEFT JOIN COUNTER t3 ON t1.CID=t3.id "
    "WHERE t1.CID=? ORDER BY t1.NPP descending ROWS 1;");

int SlotOf(const QString &name)
{
    for (const TSlotOf &row : kSlots)
        if (name == QLatin1String(row.Name))
            return row.Slot;
    return -1;
}

} // namespace

TRegisterDataSet::TRegisterDataSet(TCounterDB &db) : TReportDataSet(QStringLiteral("reestr"), kFields), FDataBase(db) {}

QList<qint64> TRegisterDataSet::MeterOrder(TCounterDB &db)
{
    QMultiMap<qint64, TCounterData> children;   // by parent, in the order of their IDs
    for (const TCounterData &row : LoadCounters(db))
        children.insert(row.node, row);
    QList<qint64> meters;
    const std::function<void(qint64)> walk = [&](qint64 parent) {
        QList<TCounterData> level = children.values(parent);
        std::reverse(level.begin(), level.end());   // QMultiMap answers the newest insert first
        // A stable sort, so siblings with the same name keep the order restored above.
        std::stable_sort(level.begin(), level.end(),
                         [](const TCounterData &a, const TCounterData &b) { return a.name < b.name; });
        for (const TCounterData &node : level) {
            // Groups are walked but not listed; a meter that has children is listed before them.
            if (!IsGroup(node.ctype))
                meters << node.ID;
            // A node that is its own parent would otherwise recurse without end.
            if (node.ID != parent)
                walk(node.ID);
        }
    };
    // Only nodes reachable from parent 0 make the list.
    walk(0);
    return meters;
}

void TRegisterDataSet::First()
{
    // The order is fixed here, so the list does not change while the lines are printed.
    NodeList = MeterOrder(FDataBase);
    if (!NodeList.isEmpty())
        LoadLine();
}

void TRegisterDataSet::Next()
{
    if (NodeList.isEmpty())
        return;
    NodeList.removeFirst();
    if (!NodeList.isEmpty())
        LoadLine();
}

bool TRegisterDataSet::Eof() { return NodeList.isEmpty(); }

void TRegisterDataSet::LoadLine()
{
    const QList<TCounterData> rows = LoadCounters(FDataBase, QStringLiteral(" where a.ID=?"), {NodeList.first()});
    // value(0) gives a default TCounterData when the ID has no row.
    const TCounterData meter = rows.value(0);
    // Each meter its own configuration: never the one of the meter before.
    const std::optional<TGLT3Config> config = StoredV3Config(FDataBase, meter);
    // Reset on every line, so TCode and PCode never carry over from the meter before.
    FRules = TValueRules{};
    FRules.V3 = MeterKind(meter.ctype).data == TDataFamily::Glt2V3;
    if (config) {
        FRules.TCode = int(config->Field("TCode"));
        FRules.PCode = int(config->Field("PCode"));
    }
    FRules.Divisors = LoadDivisors(FDataBase, meter, config ? &*config : nullptr).Divisors;
    // Cleared first, so a meter without a reading shows none of the previous meter's values.
    FColumns.clear();
    TSelect q(FDataBase, FRules.V3 ? kV3Reading : kGlt2Reading, {qint64(meter.ID)});
    FHasRow = !q->Eof();
    if (!FHasRow)
        return;
    for (int i = 0; i < q->FieldCount(); ++i)
        FColumns.insert(q->FieldName(i).toUpper(), q->Value(i));
    const QString address = q->FieldByName(QStringLiteral("ADDRESS")).AsTrimmed();
    // A blank subscriber address falls back to the meter's name.
    FAddress = address.isEmpty() ? q->FieldByName(QStringLiteral("NAME")).AsTrimmed() : address;
}

void TRegisterDataSet::GetValue(const QString &name, QVariant &value)
{
    // value is left untouched for a meter without a reading, past the last meter, or for an
    // unknown name.
    if (!FHasRow || NodeList.isEmpty() || !Knows(name))
        return;
    if (name == u"ADDRESS") {
        value = FAddress;
        return;
    }
    if (name == u"CDATE") {
        value = FColumns.value(QStringLiteral("DT"));
        return;
    }
    const QVariant stored = FColumns.value(name);
    const int slot = SlotOf(name);
    // Unmapped variables and missing columns pass through as stored.
    if (!stored.isValid() || slot < 0) {
        value = stored;
        return;
    }
    // The absolute reading goes through CounterDelta as a growth from 0 on a non-empty line, so
    // the slot's rules in FRules apply to it.
    value = CounterDelta(FRules, slot, slot, false, false, 0, stored.toDouble());
}
