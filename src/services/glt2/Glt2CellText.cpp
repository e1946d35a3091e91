#include "services/glt2/Glt2CellText.h"

#include "core/ComputedColumns.h"
#include "core/DateText.h"
#include "core/NumberText.h"
#include "core/Settings.h"
#include "core/Units.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

int ChannelBit(std::int64_t mask) { return mask > 0 ? std::countr_zero(std::uint64_t(mask)) : -1; }

// Energies, volumes and SUBV2 use the energy number format.
bool IsEnergyChannel(int bit) { return bit >= 1 && bit <= 10; }
bool IsErrorChannel(int bit) { return bit >= 29 && bit <= 31; }
// The channels a grid loads besides those (TSUM is never loaded).
bool IsGeneralChannel(int bit) { return (bit >= 11 && bit <= 28) || (bit >= 32 && bit <= 48 && bit != 36); }

QChar HexDigit(int value) { return QStringLiteral("0123456789ABCDEF").at(value & 15); }

// The five groups of three bits of an error word, lowest first, each shown by digit.
template <typename Digit> QString Groups(std::uint16_t value, Digit digit)
{
    QStringList groups;
    for (int g = 0; g < 5; ++g)
        groups << QString(digit((value >> (3 * g)) & 7));
    return groups.join(QLatin1Char(' '));
}

// The change of V1 − V2 from the older to the newer row.
double Change(const TGLT2RealRec &newer, const TGLT2RealRec &older, const TGridCodes &codes)
{
    return V1MinusV2(newer, codes) - V1MinusV2(older, codes);
}

// Positive part for the rising columns, negative part for the falling ones;
// no part of a change that is missing.
double ChangePart(std::uint16_t kind, double delta)
{
    const bool rise = ComputedValue(kind) == TComputedValue::RiseV12;
    return (rise ? delta >= 0 : delta < 0) || std::isnan(delta) ? delta : 0;
}

QString ComputedText(const TFieldInfo &field, const TGLT2RealRec &row, const TGLT2RealRec &above,
                     const TGridCodes &codes)
{
    const double d = codes.Coef(field.FRazr);
    const int sortMode = codes.style->SortMode();
    switch (ComputedValue(field.FAutoType)) {
    case TComputedValue::Sum:
        return FormatE((row.E1 + row.E2) / d);
    case TComputedValue::RiseV12:
    case TComputedValue::FallV12: {
        // Newer minus older, as the differences and the chart count it.
        const bool newestFirst = sortMode != 2;
        const TGLT2RealRec &newer = newestFirst ? above : row;
        const TGLT2RealRec &older = newestFirst ? row : above;
        return FormatE(ChangePart(field.FAutoType, Change(newer, older, codes)));
    }
    case TComputedValue::Difference:
        break;
    }
    const int source = ComputedSourceBit(field.FAutoType);
    const double diff = Difference(d, ChannelValue(above, source), ChannelValue(row, source), sortMode);
    return IsTimeDifference(field.FAutoType) ? FormatF(diff) : FormatE(diff);
}

} // namespace

void TGridCodes::Note(const TFieldInfo &field)
{
    if (field.FAutoType)
        return;
    std::uint8_t *code = nullptr;
    switch (ChannelBit(field.fType)) {
    case 5: code = &V1; break;
    case 6: code = &V2; break;
    case 8: code = &V3; break;
    case 9: code = &V4; break;
    case 19: code = &T1; break;
    case 20: code = &T2; break;
    case 21: code = &T3; break;
    case 22: code = &T4; break;
    default: return;
    }
    *code = field.FRazr;
}

double DisplayCoef(std::uint8_t code) { return GetCoef(code, false, Opt().EType); }
double DisplayCoefK(std::uint8_t code) { return GetCoefK(code, false, Opt().EType); }

const TGridStyle kGlt2Style{&DisplayCoef, &GetUnitText, 0, false};
const TGridStyle kGlt2KStyle{&DisplayCoefK, &GetUnitTextK, 2, true};

int TGridStyle::SortMode() const { return sortMode ? sortMode : Opt().SortMode; }

double Difference(double d, double a, double b, int sortMode)
{
    const double x = sortMode == 2 ? b : a;   // the newer value
    const double y = sortMode == 2 ? a : b;   // the older value
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::numeric_limits<double>::quiet_NaN();   // no consumption from a missing value
    const double r = (x - y) / d;
    if (r >= 0)
        return r;
    double m = 1;
    while (m <= y)
        m *= 10;
    return (m - y + x) / d;
}

QString Error1Text(std::uint16_t value)
{
    return QString(HexDigit(value)) + QLatin1Char(' ') + HexDigit(value >> 4);
}

QString Error2Text(std::uint16_t value)
{
    return Groups(value, [](int g) { return HexDigit(2 * g); });
}

QString Error3Text(std::uint16_t value)
{
    return Groups(value, [](int g) { return g == 2 ? QChar('8') : g == 3 ? QChar('9') : HexDigit(g); });
}

QString ErrorBitsText(std::uint16_t value)
{
    return QStringLiteral("%1").arg(value, 16, 2, QLatin1Char('0'));
}

double V1MinusV2(const TGLT2RealRec &row, const TGridCodes &codes)
{
    return row.V1 / codes.Coef(codes.V1) - row.V2 / codes.Coef(codes.V2);
}

QString Glt2CellText(const TFieldInfo &field, const TGLT2RealRec &row, const TGLT2RealRec &above,
                     const TGridCodes &codes)
{
    if (field.FAutoType)
        return ComputedText(field, row, above, codes);
    const int bit = ChannelBit(field.fType);
    if (bit == 0)
        return DateToSQL(row.DandT);
    if (row.Missing & FieldBit(bit))
        return {};
    if (IsErrorChannel(bit) && codes.style->errorBits)
        return ErrorBitsText(std::uint16_t(ChannelValue(row, bit)));
    if (bit == 29)
        return Error1Text(row.Error1);
    if (bit == 30)
        return Error2Text(row.Error2);
    if (bit == 31)
        return Error3Text(row.Error3);
    const double value = ChannelValue(row, bit) / codes.Coef(field.FRazr);
    if (IsEnergyChannel(bit))
        return FormatE(value);
    if (IsGeneralChannel(bit))
        return FormatF(value);
    return QStringLiteral("0");
}

namespace {

// The chart skips the point of a missing value.
std::optional<double> Point(double value)
{
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

std::optional<double> ChartValue(const TFieldInfo &field, const TGLT2RealRec &row, const TGLT2RealRec *newer,
                                 const TGridCodes &codes)
{
    const double d = codes.Coef(field.FRazr);
    if (!field.FAutoType) {
        const int bit = ChannelBit(field.fType);
        return IsErrorChannel(bit) ? ChannelValue(row, bit) : ChannelValue(row, bit) / d;
    }
    const TComputedValue value = ComputedValue(field.FAutoType);
    if (value == TComputedValue::Sum)
        return (row.E1 + row.E2) / d;
    if (!newer)
        return std::nullopt;
    if (value == TComputedValue::Difference) {
        const int source = ComputedSourceBit(field.FAutoType);
        return (ChannelValue(*newer, source) - ChannelValue(row, source)) / d;
    }
    const double delta = Change(*newer, row, codes);
    if ((value == TComputedValue::RiseV12) != (delta >= 0))
        return std::nullopt;
    return delta;
}

} // namespace

std::optional<double> Glt2ChartValue(const TFieldInfo &field, const TGLT2RealRec &row, const TGLT2RealRec *newer,
                                     const TGridCodes &codes)
{
    const std::optional<double> value = ChartValue(field, row, newer, codes);
    return value ? Point(*value) : std::nullopt;
}
