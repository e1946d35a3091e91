#pragma once

#include "core/FieldInfo.h"
#include "core/Period.h"
#include "protocols/rdx14/Rdx14Config.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

class TCounterDB;

// One stored reading of an RDX-14 as its view shows it: the raw values of
// its seven value channels by entry (1 T1 … 7 V2 at index entry - 1), NaN
// where the row has none.
struct TRdx14Row {
    QDateTime DT;
    std::array<double, 7> values{NAN, NAN, NAN, NAN, NAN, NAN, NAN};
};

// The stored rows of a table kind (1 to 3), newest first; with a period,
// only the rows dated inside it.
std::vector<TRdx14Row> LoadRdx14Rows(TCounterDB &db, std::int64_t cid, int kind,
                                     const std::optional<TGridPeriod> &period);

// A raw value in the unit of its code (hundredths of a degree for 89, 93
// and 101, the value itself for the whole degrees).
double Rdx14Value(double raw, std::uint8_t code);
// Its cell text: "--" for the controller's marks of a missing sensor (-128,
// -32767), empty for no value.
QString Rdx14CellText(double raw, std::uint8_t code);

// The caption of a column by its mask: "Tн", "Tг1"/"Tc1" (by the circuit's
// function) …, the date's caption for any other mask; then the unit of its
// code.
QString Rdx14ColumnCaption(std::int64_t mask, std::uint8_t code, const TRDX14ConfigData &work);
