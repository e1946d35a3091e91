/*
 * Turns a meter's stored archive rows into one report line per day or hour, read through
 * TReportDataSet's First, Next, Eof and GetValue. First resets the header readings it shares
 * through FState, sets FRules from the channel scale, stores the current reading and loads every
 * row of the period at once. Each Step then writes the captions, keeps the values of the step's
 * predecessor in frRazrs and moves the cursor FRow onto the step's row, if there is one. GetValue
 * looks each name up in a static field table, works its number out from the predecessor and the
 * cursor row, and refreshes FState.after once per step.
 */
#include "services/reports/Kanal1DataSet.h"

#include "core/DateText.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace {

// The counters, volumes and masses whose readings the header shows.
constexpr int kReadingSlots[] = {csE1, csE2, csV1, csV2, csSUBV2, csV3, csV4, csV5,
                                 csM1, csM2, csM3, csM4, csM5, csTRUN1, csTRUN2};

enum class TKind { Date, RealDate, Energy, Volume, Scaled, ScaledPpk, Difference, TempDifference, WorkTime, RunTime,
                   Errors };

struct TField {
    TKind Kind;
    int Slot = 0;
    int Other = 0;   // the second slot of a difference
};

// Built once on first use. M1…M5, T1…T4, PP1…PP4 and PPK1…PPK4 are added in loops as offsets from
// csM1, csT1 and csPP1, so each of those slot runs must be consecutive. A mass field is read the
// same way as a volume.
const QHash<QString, TField> &FieldTable()
{
    static const QHash<QString, TField> fields = [] {
        QHash<QString, TField> f{
            {"DT", {TKind::Date}},
            {"ONLYDT", {TKind::RealDate}},
            {"E1", {TKind::Energy, csE1}},
            {"E2", {TKind::Energy, csE2}},
            {"V1", {TKind::Volume, csV1}},
            {"V2", {TKind::Volume, csV2}},
            {"SUBV2", {TKind::Volume, csSUBV2}},
            {"V3", {TKind::Volume, csV3}},
            {"V4", {TKind::Volume, csV4}},
            {"V5", {TKind::Volume, csV5}},
            {"T5", {TKind::Scaled, csT5}},
            {"PP5", {TKind::Scaled, csPP5}},
            {"PPK5", {TKind::ScaledPpk, csPP5}},
            {"V1V2", {TKind::Difference, csV1, csV2}},
            {"V3V4", {TKind::Difference, csV3, csV4}},
            {"T1T2", {TKind::TempDifference, csT1, csT2}},
            {"T3T4", {TKind::TempDifference, csT3, csT4}},
            {"TON", {TKind::WorkTime, csTON}},
            {"TRUN1", {TKind::RunTime, csTRUN1}},
            {"TRUN2", {TKind::RunTime, csTRUN2}},
            {"HERRORS", {TKind::Errors}},
        };
        for (int i = 1; i <= 5; ++i)
            f.insert(QStringLiteral("M%1").arg(i), {TKind::Volume, csM1 + i - 1});
        for (int i = 1; i <= 4; ++i) {
            f.insert(QStringLiteral("T%1").arg(i), {TKind::Scaled, csT1 + i - 1});
            f.insert(QStringLiteral("PP%1").arg(i), {TKind::Scaled, csPP1 + i - 1});
            f.insert(QStringLiteral("PPK%1").arg(i), {TKind::ScaledPpk, csPP1 + i - 1});
        }
        return f;
    }();
    return fields;
}

QStringList FieldNames()
{
    // QHash keys come in no fixed order; sorting hands the engine the same field list on every
    // run.
    QStringList names = FieldTable().keys();
    names.sort();
    return names;
}

// A missing value prints nothing.
QVariant Number(double x)
{
    return std::isnan(x) ? QVariant() : QVariant(x);
}

bool SameStep(const QDateTime &row, const QDateTime &step, bool hourly)
{
    // In an hourly run a row matches only in its own day and hour; in a daily run a row at any
    // time of the day matches.
    return row.date() == step.date() && (!hourly || row.time().hour() == step.time().hour());
}

QDateTime StepStart(const QDateTime &dt, bool hourly)
{
    // Cuts a time down to the start of its hour (hourly) or its day, so that rows and steps
    // compare step by step.
    return WallTime(dt.date(), hourly ? QTime(dt.time().hour(), 0) : QTime(0, 0));
}

const TSlotValues &NoRow()
{
    // Built once with every slot NaN, so that without any row every value prints nothing.
    static const TSlotValues none = [] {
        TSlotValues v;
        v.fill(std::numeric_limits<double>::quiet_NaN());
        return v;
    }();
    return none;
}

} // namespace

QString StepCaption(const QDateTime &step, bool hours)
{
    // The hour shown is the hour at which the step ends, so 23:00 reads "24:00"; the day caption
    // joins the step's day with the next day's date in SQL text.
    if (hours)
        return QStringLiteral("%1:00").arg(step.time().hour() + 1, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1-").arg(step.date().day(), 2, 10, QLatin1Char('0')) + DateToSQL(step.addDays(1));
}

TKanal1DataSet::TKanal1DataSet(TReportState &state) : TReportDataSet(QStringLiteral("kanal1"), FieldNames()), FState(state)
{
}

bool TKanal1DataSet::Knows(const QString &name) const { return FieldTable().contains(name); }

void TKanal1DataSet::First()
{
    // Whatever the run before left, the first row is its own predecessor:
    // the first line's differences are 0.
    FFirstStep = true;
    FEmptyLine = false;
    FAfterStale = true;
    FState.rTable = 1;
    frRazrs.fill(0);
    FState.before.fill(0);
    FState.after.fill(0);
    FState.realR.fill(0);
    FState.realRDate = QDateTime();
    // FRules is built from this scale and must be set before LoadCurrentReading, which converts
    // with it.
    FState.Scale = LoadDivisors(*FState.FDataBase, *FState.FData, FState.FrConfig ? &*FState.FrConfig : nullptr);
    FRules = TValueRules::Of(FState, FState.Scale.Divisors);
    LoadCurrentReading();

    // The rows read reach past dtPOAccum: for a dtPOAccum at 00:00, an hourly run reads up to
    // 23:00 of the following day (two days less an hour), and a daily run reads up to the
    // following midnight.
    const QDateTime upper = FState.FHour ? FState.dtPOAccum.addDays(2).addSecs(-3600) : FState.dtPOAccum.addDays(1);
    FRows = LoadStepRows(*FState.FDataBase, *FState.FData, FState.FHour, FState.dtSAccum, upper);
    FRow = 0;
    FCalc = FState.dtCalcBegin;
    // The first row's readings go to the header as "before"; with no row, before stays all 0.
    if (!FRows.empty())
        FState.before = Readings(FRows.front());
    // Also without rows, so that the captions follow the steps.
    Step();
}

void TKanal1DataSet::LoadCurrentReading()
{
    // Without a current reading, realR stays 0 and realRDate stays null, as First left them.
    const std::optional<TStepRow> row = LoadNewestReading(*FState.FDataBase, *FState.FData);
    if (!row)
        return;
    FState.realRDate = row->DT;
    TSlotValues &r = FState.realR;
    const TSlotValues &v = row->Values;
    // A V3 meter's energies go through ConvertEnergy, and its volumes and masses are copied as
    // read; TRUN1, TRUN2 and TON are left at 0.
    if (FRules.V3) {
        r[csE1] = ConvertEnergy(FRules, v[csE1]);
        r[csE2] = ConvertEnergy(FRules, v[csE2]);
        for (int slot : {csV1, csV2, csSUBV2, csV3, csV4, csV5, csM1, csM2, csM3, csM4, csM5})
            r[slot] = v[slot];
        return;
    }
    // Other meters: energies, volumes and run times are scaled by their own slot; masses M1…M5 are
    // the volumes V1…V5 under the volume scale, and TON takes TRUN1's scale.
    for (int slot : {csE1, csE2, csV1, csV2, csSUBV2, csV3, csV4, csV5, csTRUN1, csTRUN2})
        r[slot] = ScaledValue(FRules, slot, false, v[slot]);
    constexpr int volumes[] = {csV1, csV2, csV3, csV4, csV5};
    for (int m = 0; m < 5; ++m)
        r[csM1 + m] = ScaledValue(FRules, volumes[m], false, v[volumes[m]]);
    r[csTON] = ScaledValue(FRules, csTRUN1, false, v[csTON]);
}

TSlotValues TKanal1DataSet::Readings(const TStepRow &row) const
{
    // Slots outside kReadingSlots and TON stay 0.
    TSlotValues r{};
    for (int slot : kReadingSlots)
        r[slot] = ScaledValue(FRules, slot, false, row.Values[slot]);
    r[csTON] = ScaledValue(FRules, csTON, false, row.Values[csTON]);
    if (FRules.V3)   // seconds
        r[csTON] /= 3600;
    return r;
}

void TKanal1DataSet::Step()
{
    const bool hourly = FState.FHour;
    // Hour captions appear only in the hourly water meter report; other hourly runs show the day
    // caption.
    FReportDate = StepCaption(FCalc, FState.config == rcWaterHours);
    FReportRealDate = DateToSQL(FCalc);
    // The row that made the previous line becomes the predecessor. After an empty line, frRazrs
    // keeps the last matched row, so the next matched line measures across the gap. A V3 meter's
    // TON slot holds its idle seconds as hours, the unit WorkingHours compares.
    if (!FEmptyLine && !Exhausted()) {
        frRazrs = FRows[FRow].Values;
        frRazrs[csTON] = FRules.V3 ? FRows[FRow].Values[csIdle] / 3600 : FRows[FRow].Values[csTON];
    }
    // On the first step, and after an empty line, the cursor row has not been shown yet, so the
    // cursor stays on it.
    if (!FFirstStep && !Exhausted())
        ++FRow;
    // A second row within one step can never be matched: it is passed over
    // rather than holding up every step after it.
    const QDateTime step = StepStart(FCalc, hourly);
    while (!Exhausted() && StepStart(FRows[FRow].DT, hourly) < step)
        ++FRow;
    // Both flags are true when the cursor has run out or its row belongs to a later step; that row
    // then waits for its own step. Example: a daily run with days 1 and 3 stored gives an empty
    // second line and leaves the cursor on day 3's row, whose line then takes day 1 as its
    // predecessor.
    FEmptyLine = FFirstStep = Exhausted() || !SameStep(FRows[FRow].DT, FCalc, hourly);
    FCalc = hourly ? FCalc.addSecs(3600) : FCalc.addDays(1);
    // GetValue then refreshes FState.after once for the new step.
    FAfterStale = true;
}

void TKanal1DataSet::Next() { Step(); }

// FCalc already points one step past the line just prepared, so Eof tests the step after it.
bool TKanal1DataSet::Eof() { return FCalc > FState.dtCalcEnd; }

const TSlotValues &TKanal1DataSet::Row() const
{
    if (FRows.empty())
        return NoRow();
    // Past the last row the cursor is clamped, so an exhausted run reads the last row.
    return FRows[std::min(FRow, FRows.size() - 1)].Values;
}

double TKanal1DataSet::Raw(int slot) const
{
    // The slot's change from the predecessor frRazrs to the cursor row, with FEmptyLine passed
    // along for empty lines.
    return RawDelta(FRules, slot, slot, FEmptyLine, frRazrs[slot], Row()[slot]);
}

double TKanal1DataSet::Counter(int slot, bool subtract) const
{
    return CounterDelta(FRules, slot, slot, subtract, FEmptyLine, frRazrs[slot], Row()[slot]);
}

// A V3 meter counts its idle time: the step's working hours are the
// step's length less its idle hours.
double TKanal1DataSet::WorkingHours() const
{
    if (FEmptyLine)
        return 0;
    if (!FRules.V3)
        return Counter(csTON, false);
    // Step length in hours. Example with p 24: an idle growth d of 50 loses 24 × ceil(50/24 − 1) =
    // 48 and becomes 2, giving 22 working hours; a d of 48 becomes 24 and gives 0.
    const double p = FState.FHour ? 1 : 24;
    // frRazrs[csTON] already holds the predecessor's idle hours (see Step), compared here with the
    // cursor row's idle seconds over 3600.
    double d = CounterDelta(FRules, csTON, csTON, true, false, frRazrs[csTON], Row()[csIdle] / 3600);
    if (d > p)
        d -= p * std::ceil(d / p - 1);
    while (d > p)
        d -= p;
    return p - d;
}

QVariant TKanal1DataSet::Value(const QString &name) const
{
    const auto it = FieldTable().constFind(name);
    // An unknown name gives an invalid QVariant.
    if (it == FieldTable().cend())
        return {};
    const TField &f = *it;
    switch (f.Kind) {
    case TKind::Date: return FReportDate;
    case TKind::RealDate: return FReportRealDate;
    case TKind::Energy: return Number(Counter(f.Slot, true));
    case TKind::Volume: return Number(Raw(f.Slot));
    case TKind::Scaled: return Number(ScaledValue(FRules, f.Slot, FEmptyLine, Row()[f.Slot]));
    case TKind::ScaledPpk: return Number(ScaledValue(FRules, f.Slot, FEmptyLine, Row()[f.Slot]) / 98.0665);
    case TKind::Difference: return Number(Raw(f.Slot) - Raw(f.Other));
    case TKind::TempDifference: {
        // A difference of temperatures, never a counter: NarItog does not apply.
        TValueRules rules = FRules;
        rules.NarItog = false;
        // The same row's second temperature stands where the other fields pass the predecessor, so
        // this difference is taken within one row, not between two steps.
        return Number(RawDelta(rules, f.Slot, f.Other, FEmptyLine, Row()[f.Other], Row()[f.Slot]));
    }
    case TKind::WorkTime: return Number(WorkingHours());
    case TKind::RunTime: return Number(Counter(f.Slot, false));
    case TKind::Errors: {
        // These are the codes of the clamped cursor row. An empty line, no rows at all, or a row
        // without codes each print "-".
        const QString codes = FEmptyLine || FRows.empty() ? QString() : FRows[std::min(FRow, FRows.size() - 1)].Errors;
        return codes.isEmpty() ? QStringLiteral("-") : codes;
    }
    }
    return {};
}

void TKanal1DataSet::GetValue(const QString &name, QVariant &value)
{
    // An unknown name leaves value as the caller gave it.
    if (Knows(name))
        value = Value(name);
    // The header's latest readings follow the row under the cursor.
    if (FAfterStale && !FRows.empty()) {
        // This runs on the first GetValue of each step, so FState.after ends as the readings of
        // the cursor row of the last step whose values were read.
        FState.after = Readings(FRows[std::min(FRow, FRows.size() - 1)]);
        FAfterStale = false;
    }
}
