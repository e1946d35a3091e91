#pragma once

#include "services/reports/ReportState.h"

#include <optional>

// How the stored values of one meter become the numbers of its reports.
// A value the meter did not give is NaN and stays missing (NaN) through
// every conversion, so that it never passes for 0 and never makes a
// counter roll over; an empty step (no archive row) reads 0.
struct TValueRules {
    bool V3 = false;               // a GLT-2 V3 meter: values as stored, energies by its configuration
    bool PressureUnit = false;     // its pressures are converted by the configuration's unit
    std::optional<int> TCode;      // the configuration's energy and pressure units; none without one
    std::optional<int> PCode;
    TSlotValues Divisors{};        // other meters: the stored values' divisors by slot
    bool NarItog = false;          // cumulative totals: a consumption prints its counter

    // The rules of the run's meter, with the divisors given.
    static TValueRules Of(const TReportState &state, const TSlotValues &divisors);
};

// Rounded to decimals, halves to even.
double RoundTo(double x, int decimals);

// Energy of a GLT-2 V3 meter in the unit of its configuration (TCode 0 GJ,
// 1 MWh, 2 Gcal); 0 without a configuration or for another code.
double ConvertEnergy(const TValueRules &rules, double x);
// Pressure in the configuration's unit (PCode 0 as stored, 1 divided by
// 98.0665); 0 without a configuration or for another code.
double ConvertPressure(const TValueRules &rules, double x);

// One stored value of a slot in report units; 0 in an empty step.
double ScaledValue(const TValueRules &rules, int slot, bool emptyStep, double x);
// The difference of two stored values (the counter itself with NarItog);
// no divisor applies, but a channel that is not described reads 0.
double RawDelta(const TValueRules &rules, int slot, int oldSlot, bool emptyStep, double old, double now);
// The growth of a counter from old to now, over its roll-over: when now is
// below old the counter passed the next power of ten above old. A V3
// meter's counters are taken as stored (now itself without subtract),
// the others' divided by their slots' divisors.
double CounterGrowth(const TValueRules &rules, int slot, int oldSlot, bool subtract, bool emptyStep, double old,
                     double now);
// The same, a V3 meter's energies in the unit of its configuration.
double CounterDelta(const TValueRules &rules, int slot, int oldSlot, bool subtract, bool emptyStep, double old,
                    double now);
