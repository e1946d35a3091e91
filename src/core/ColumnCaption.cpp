#include "core/ColumnCaption.h"

#include "core/LanguageManager.h"
#include "core/TableKinds.h"
#include "core/Units.h"

#include <bit>

namespace {

// A caption and the key it is looked up by; captions of letters and
// digits only have no key.
struct TText {
    const char *Key;
    const char *Default;
    QString Get() const { return Key ? Tr(Key, QString::fromUtf8(Default)) : QString::fromUtf8(Default); }
};

struct TCaption {
    int Bit;
    TText Volume;
    TText Mass;   // Default nullptr: the same text for both
};

constexpr TText kTotalTime{"colH", "H Вр.общ."};
constexpr TText kTime1{"colH1", "H1 Вр.к1"};
constexpr TText kTime2{"colH2", "H2 Вр.к2"};

constexpr TCaption kCaptions[] = {
    {5, {"colV1", "V1 под.к1"}, {"colM1", "M1 под.к1"}},
    {6, {"colV2", "V2 обр.к1"}, {"colM2", "M2 обр.к1"}},
    {7, {nullptr, "Vp"}, {nullptr, "Mp"}},
    {8, {"colV3", "V3 под.к2"}, {"colM3", "M3 под.к2"}},
    {9, {"colV4", "V4 обр.к2"}, {"colM4", "M4 обр.к2"}},
    {10, {nullptr, "V5"}, {nullptr, "M5"}},
    {24, {"colP1", "p1 давл.под."}, {}}, {25, {"colP2", "p2 давл.обр."}, {}},
    {26, {"colP3", "p3 давл.под."}, {}}, {27, {"colP4", "p4 давл.обр."}, {}}, {28, {nullptr, "p5"}, {}},
    {29, {nullptr, "ER"}, {}}, {30, {nullptr, "ER Q"}, {}}, {31, {nullptr, "ER T"}, {}},
    {32, {"colH3", "H3 Вр.пит."}, {}}, {35, kTime2, {}},
    {37, {"colH4", "H4 Вр.неиспр.к1"}, {}}, {38, {"colH5", "H5 Вр.неиспр.к2"}, {}},
    {39, {nullptr, "HQ1"}, {}}, {40, {nullptr, "HQ2"}, {}}, {41, {nullptr, "HQ3"}, {}}, {42, {nullptr, "HQ4"}, {}},
    {43, {nullptr, "Hq1"}, {}}, {44, {nullptr, "Hq2"}, {}}, {45, {nullptr, "Hq3"}, {}}, {46, {nullptr, "Hq4"}, {}},
    {47, {"colH6", "H6 Вр.t1t2 мин."}, {}}, {48, {"colH7", "H7 Вр.t3t4 мин."}, {}},
};

QString BareCaption(std::uint8_t code, const QString &name, int kind, int bit)
{
    if (bit == 0)
        return Tr("colDT", QStringLiteral("ДАТА"));
    // The current table counts the channel times from TRUN, the archives
    // from the total running time.
    if (bit == 33)
        return (kind == tkReal ? kTime1 : kTotalTime).Get();
    if (bit == 34)
        return kind == tkReal ? kTime2.Get() : kTime1.Get();
    for (const TCaption &c : kCaptions)
        if (c.Bit == bit)
            return (c.Mass.Default && IsMassCode(code) ? c.Mass : c.Volume).Get();
    return name;
}

} // namespace

QString GetColumnCaption(std::uint8_t code, const QString &name, int kind, bool suppressUnit, std::int64_t mask,
                         QString (*unitText)(std::uint8_t code))
{
    const int bit = mask > 0 ? std::countr_zero(std::uint64_t(mask)) : -1;
    const QString caption = BareCaption(code, name, kind, bit);
    // The date's code is 0, which as a unit would read as an energy.
    return suppressUnit || bit == 0 ? caption : caption + unitText(code);
}
