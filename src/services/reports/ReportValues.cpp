/*
 * Turns the stored archive values of one meter into report numbers. TValueRules::Of gathers from
 * the report state, once per run, what every conversion needs. ScaledValue converts single
 * readings, RawDelta plain differences, and CounterGrowth and CounterDelta the growth of counters
 * over a roll-over. All of them share Growth and RoundTo.
 */
#include "services/reports/ReportValues.h"

#include "core/MeterKinds.h"
#include "core/Settings.h"

#include <cfenv>
#include <cmath>

namespace {

bool In(int slot, std::initializer_list<int> list)
{
    for (int s : list)
        if (s == slot)
            return true;
    return false;
}

bool Between(int slot, int first, int last) { return slot >= first && slot <= last; }

// Slots whose stored values are divided by their divisor (counters and
// times); the others (temperatures, pressures) only need a described channel.
bool Divided(int slot)
{
    return Between(slot, csE1, csV4) || In(slot, {14, 17, csTRUN1, csTRUN2, csTON}) || Between(slot, csV5, csM5);
}

bool IsEnergy(int slot) { return slot == csE1 || slot == csE2; }
bool IsPressure(int slot) { return Between(slot, csPP1, csPP4) || slot == csPP5; }

// The smallest power of ten above x (at least 1): where a counter that
// showed x rolls over.
double PowerOfTenAbove(double x)
{
    double p = 1;
    // Multiplies until p exceeds x: x = 9876 steps through 1, 10, 100, 1000 and stops at 10000. A
    // NaN x fails p <= x at once and gives 1.
    while (p <= x && std::isfinite(p))
        p *= 10;
    return p;
}

double Divisor(const TValueRules &rules, int slot)
{
    // A slot outside 0..31, such as the -1 of an unknown column, reads divisor 0, like an
    // undescribed channel.
    return slot >= 0 && slot < kSlots ? rules.Divisors[slot] : 0;
}

// CounterGrowth before rounding.
double Growth(const TValueRules &rules, int slot, int oldSlot, bool subtract, double old, double now)
{
    // Roll-over example: old 9990 and now 5 give -9985, so the result is 5 + (10000 - 9990) = 15.
    // A NaN compares false with 0 and passes through.
    if (rules.V3) {
        const double v = subtract ? now - old : now;
        return v < 0 ? now + (PowerOfTenAbove(old) - old) : v;
    }
    // Each side is divided by its own slot's divisor. An undescribed side becomes 0, so with an
    // undescribed old slot the growth is the whole counter.
    const double divisor = Divisor(rules, slot), oldDivisor = Divisor(rules, oldSlot);
    const double f = divisor != 0 ? now / divisor : 0;
    const double h = oldDivisor != 0 ? old / oldDivisor : 0;
    return f - h < 0 ? f + (PowerOfTenAbove(h) - h) : f - h;
}

} // namespace

TValueRules TValueRules::Of(const TReportState &state, const TSlotValues &divisors)
{
    TValueRules rules;
    rules.V3 = state.V3();
    rules.PressureUnit = state.FData && MeterKind(state.FData->ctype).report.pressureUnit;
    if (state.FrConfig) {
        rules.TCode = int(state.FrConfig->Field("TCode"));
        // Without a configuration TCode and PCode stay empty, which makes every energy and
        // pressure conversion give 0.
        rules.PCode = int(state.FrConfig->Field("PCode"));
    }
    rules.Divisors = divisors;
    rules.NarItog = Opt().NarItog;
    return rules;
}

double RoundTo(double x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    const double scale = std::pow(10.0, decimals);
    // The caller's rounding mode is restored afterwards; meanwhile nearbyint rounds ties to even,
    // so RoundTo(2.5, 0) gives 2 and RoundTo(3.5, 0) gives 4.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(x * scale) / scale;
    std::fesetround(mode);
    return rounded;
}

double ConvertEnergy(const TValueRules &rules, double x)
{
    if (!rules.TCode)
        return 0;
    switch (*rules.TCode) {
    case 0: return x / 1000000;
    case 1: return x / 3600000;
    case 2: return x / 4186800;
    default: return 0;
    }
}

double ConvertPressure(const TValueRules &rules, double x)
{
    if (!rules.PCode)
        return 0;
    switch (*rules.PCode) {
    case 0: return x;
    case 1: return x / 98.0665;
    default: return 0;
    }
}

double ScaledValue(const TValueRules &rules, int slot, bool emptyStep, double x)
{
    if (emptyStep)
        return 0;
    // Energies are converted but not rounded. Pressures are converted only when the meter kind
    // asks for it, and are kept to 3 decimals.
    if (rules.V3) {
        if (IsEnergy(slot))
            return ConvertEnergy(rules, x);
        if (IsPressure(slot))
            return RoundTo(rules.PressureUnit ? ConvertPressure(rules, x) : x, 3);
        return RoundTo(x, 4);
    }
    // With divisor 100, a counter slot turns a stored 12345 into 123.45, while a temperature keeps
    // its stored value.
    const double divisor = Divisor(rules, slot);
    if (divisor == 0)
        return 0;
    return RoundTo(Divided(slot) ? x / divisor : x, 4);
}

double RawDelta(const TValueRules &rules, int slot, int oldSlot, bool emptyStep, double old, double now)
{
    if (emptyStep)
        return 0;
    if (!rules.V3) {
        if (Divisor(rules, slot) == 0)
            now = 0;
        if (Divisor(rules, oldSlot) == 0)
            old = 0;
    }
    return RoundTo(rules.NarItog ? now : now - old, 4);
}

double CounterGrowth(const TValueRules &rules, int slot, int oldSlot, bool subtract, bool emptyStep, double old,
                     double now)
{
    return emptyStep ? 0 : RoundTo(Growth(rules, slot, oldSlot, subtract, old, now), 4);
}

double CounterDelta(const TValueRules &rules, int slot, int oldSlot, bool subtract, bool emptyStep, double old,
                    double now)
{
    if (emptyStep)
        return 0;
    const double v = Growth(rules, slot, oldSlot, subtract, old, now);
    // Energy is converted before rounding, so the 4 decimals count in the configured unit.
    return RoundTo(rules.V3 && IsEnergy(slot) ? ConvertEnergy(rules, v) : v, 4);
}
