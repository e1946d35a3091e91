#pragma once

#include "core/FieldInfo.h"
#include "protocols/glt2/Glt2Record.h"

#include <QString>

#include <cstdint>
#include <optional>

// How a meter's stored values are shown. The GLT-2K keeps its energies in
// Gcal rather than MWh, lists its rows oldest first whatever the settings
// say, and shows its error words bit by bit.
struct TGridStyle {
    double (*coef)(std::uint8_t code);         // stored → display units
    QString (*unitText)(std::uint8_t code);    // the unit suffix of a caption
    int sortMode;                              // 1 newest first, 2 oldest first; 0 as the settings say
    bool errorBits;                            // error words as 16 binary digits
    int SortMode() const;
};
extern const TGridStyle kGlt2Style;
extern const TGridStyle kGlt2KStyle;

// The resolution codes of the V1 to V4 and T1 to T4 columns of the shown
// table, which the V1 − V2 change and the row labels divide by, and the
// style of the meter.
struct TGridCodes {
    std::uint8_t V1 = 0, V2 = 0, V3 = 0, V4 = 0, T1 = 0, T2 = 0, T3 = 0, T4 = 0;
    const TGridStyle *style = &kGlt2Style;
    // Notes the code of a column when it is one of those channels.
    void Note(const TFieldInfo &field);
    double Coef(std::uint8_t code) const { return style->coef(code); }
};

// The divisor from stored to display units (energy and time units of the
// settings), of a GLT-2 and of a GLT-2K.
double DisplayCoef(std::uint8_t code);
double DisplayCoefK(std::uint8_t code);

// The consumption between a value and its neighbour: a from the row shown
// above, b from this row. With the oldest row first (sortMode 2) the roles
// swap, so the result is always newer minus older; a counter that went
// back has rolled over at the next power of ten above the older value. A
// missing value (NaN) on either side gives no consumption (NaN), never a
// roll-over.
double Difference(double d, double a, double b, int sortMode);

// The error words as the device's service display shows them, and as the
// 16 bits of the word, the highest first.
QString Error1Text(std::uint16_t value);
QString Error2Text(std::uint16_t value);
QString Error3Text(std::uint16_t value);
QString ErrorBitsText(std::uint16_t value);

// The text of a grid cell of the column described by field. above is the
// row shown directly above (the row itself for the top row). A missing
// value, and whatever is computed from one, shows empty.
QString Glt2CellText(const TFieldInfo &field, const TGLT2RealRec &row, const TGLT2RealRec &above,
                     const TGridCodes &codes);

// V1 − V2 of a row in display units.
double V1MinusV2(const TGLT2RealRec &row, const TGridCodes &codes);

// The chart point of a row for the column, if it has one (none for a
// missing value). newer is the neighbouring newer row (nullptr for the
// newest), which differences need.
std::optional<double> Glt2ChartValue(const TFieldInfo &field, const TGLT2RealRec &row, const TGLT2RealRec *newer,
                                     const TGridCodes &codes);
