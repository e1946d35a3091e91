#include "core/ColumnCaption.h"

#include "core/LanguageManager.h"
#include "core/TableKinds.h"
#include "core/Units.h"

#include <bit>

namespace {

struct TCaption {
    int Bit;
    const char *Volume;
    const char *Mass;   // nullptr: the same text for both
};

constexpr TCaption kCaptions[] = {
    {5, "V1 под.к1", "M1 под.к1"}, {6, "V2 обр.к1", "M2 обр.к1"}, {7, "Vp", "Mp"},
    {8, "V3 под.к2", "M3 под.к2"}, {9, "V4 обр.к2", "M4 обр.к2"}, {10, "V5", "M5"},
    {24, "p1 давл.под.", nullptr}, {25, "p2 давл.обр.", nullptr}, {26, "p3 давл.под.", nullptr},
    {27, "p4 давл.обр.", nullptr}, {28, "p5", nullptr},
    {29, "ER", nullptr}, {30, "ER Q", nullptr}, {31, "ER T", nullptr},
    {32, "H3 Вр.пит.", nullptr}, {35, "H2 Вр.к2", nullptr},
    {37, "H4 Вр.неиспр.к1", nullptr}, {38, "H5 Вр.неиспр.к2", nullptr},
    {39, "HQ1", nullptr}, {40, "HQ2", nullptr}, {41, "HQ3", nullptr}, {42, "HQ4", nullptr},
    {43, "Hq1", nullptr}, {44, "Hq2", nullptr}, {45, "Hq3", nullptr}, {46, "Hq4", nullptr},
    {47, "H6 Вр.t1t2 мин.", nullptr}, {48, "H7 Вр.t3t4 мин.", nullptr},
};

QString BareCaption(std::uint8_t code, const QString &name, int kind, int bit)
{
    if (bit == 0)
        return Tr("colDT", QStringLiteral("ДАТА"));
    // The current table counts the channel times from TRUN, the archives
    // from the total running time.
    if (bit == 33)
        return kind == tkReal ? QStringLiteral("H1 Вр.к1") : QStringLiteral("H Вр.общ.");
    if (bit == 34)
        return kind == tkReal ? QStringLiteral("H2 Вр.к2") : QStringLiteral("H1 Вр.к1");
    for (const TCaption &c : kCaptions)
        if (c.Bit == bit)
            return QString::fromUtf8(c.Mass && IsMassCode(code) ? c.Mass : c.Volume);
    return name;
}

} // namespace

QString GetColumnCaption(std::uint8_t code, const QString &name, int kind, bool suppressUnit, std::int64_t mask)
{
    const int bit = mask > 0 ? std::countr_zero(std::uint64_t(mask)) : -1;
    const QString caption = BareCaption(code, name, kind, bit);
    // The date's code is 0, which as a unit would read as an energy.
    return suppressUnit || bit == 0 ? caption : caption + GetUnitText(code);
}
