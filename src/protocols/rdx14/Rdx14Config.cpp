#include "protocols/rdx14/Rdx14Config.h"

#include "core/DateText.h"

#include <QtEndian>

#include <bit>
#include <cmath>

namespace {

using C = TRdx14Circuit;
constexpr int N = kRdx14NoDife;
constexpr std::uint8_t kCurve = kRdx14CurveVif;

// The first and second changeover of weekday d (0 Monday): circuit 1 at 224,
// circuit 2 at 238, two bytes a day; DIFE d + 1 and d + 2 (+ 0x40 for
// circuit 2).
constexpr TRdx14Setting Changeover(const char *name1, const char *name2, int day, int which)
{
    const int dife = day + 1 + which;
    return {{name1, name2}, TRdx14Slot{day, which}, {224 + 2 * day + which, 238 + 2 * day + which},
            {std::uint8_t(which ? 0x81 : 0xC1), std::uint8_t(which ? 0x81 : 0xC1)}, {dife, dife + 0x40}, 0x7F};
}

// clang-format off
constexpr TRdx14Setting kSettings[] = {
//   names                          place             offsets     DIF           DIFE          VIF
    {{"fKontur1", "fKontur2"},      &C::fKontur,      {8, 12},    {0x01, 0x81}, {N, 0x40},    0x7F},
    {{"roOTP1", "roOTP2"},          &C::roOTP,        {9, 13},    {0x41, 0xC1}, {N, 0x40},    0x7F},
    {{"grOTP1", "grOTP2"},          &C::grOTP,        {10, 14},   {0x81, 0x81}, {0x01, 0x41}, 0x7F},
    {{"rReg1", "rReg2"},            &C::rReg,         {11, 15},   {0xC1, 0xC1}, {0x08, 0x48}, 0x7F},
    {{"tnv1OTP1", "tnv1OTP2"},      &C::tnv1,         {16, 120},  {0x81, 0x81}, {0x01, 0x41}, 0x67},
    {{"tso1OTP1", "tso1OTP2"},      &C::tso1,         {24, 128},  {0x82, 0x82}, {0x01, 0x41}, kCurve},
    {{"tnv2OTP1", "tnv2OTP2"},      &C::tnv2,         {32, 136},  {0xC1, 0xC1}, {0x01, 0x41}, 0x67},
    {{"tso2OTP1", "tso2OTP2"},      &C::tso2,         {40, 144},  {0xC2, 0xC2}, {0x01, 0x41}, kCurve},
    {{"tnv3OTP1", "tnv3OTP2"},      &C::tnv3,         {48, 152},  {0x81, 0x81}, {0x02, 0x42}, 0x67},
    {{"tso3OTP1", "tso3OTP2"},      &C::tso3,         {56, 160},  {0x82, 0x82}, {0x02, 0x42}, kCurve},
    {{"sn1OTP1", "sn1OTP2"},        &C::sn1,          {64, 168},  {0xC2, 0xC2}, {0x02, 0x42}, kCurve},
    {{"sn2OTP1", "sn2OTP2"},        &C::sn2,          {72, 176},  {0x82, 0x82}, {0x03, 0x43}, kCurve},
    {{"tnvo1OTP1", "tnvo1OTP2"},    &C::tnvo1,        {80, 184},  {0xC1, 0xC1}, {0x02, 0x42}, 0x67},
    {{"tovo1OTP1", "tovo1OTP2"},    &C::tovo1,        {88, 192},  {0xC2, 0xC2}, {0x03, 0x43}, 0x5D},
    {{"tnvo2OTP1", "tnvo2OTP2"},    &C::tnvo2,        {96, 200},  {0x81, 0x81}, {0x03, 0x43}, 0x67},
    {{"tovo2OTP1", "tovo2OTP2"},    &C::tovo2,        {104, 208}, {0x82, 0x82}, {0x04, 0x44}, 0x5D},
    {{"tdizOTP1", "tdizOTP2"},      &C::tdiz,         {112, 216}, {0xC2, 0xC2}, {0x03, 0x43}, 0x59},
    Changeover("dn_1_k1_1", "dn_1_k2_1", 0, 0), Changeover("dn_1_k1_2", "dn_1_k2_2", 0, 1),
    Changeover("dn_2_k1_1", "dn_2_k2_1", 1, 0), Changeover("dn_2_k1_2", "dn_2_k2_2", 1, 1),
    Changeover("dn_3_k1_1", "dn_3_k2_1", 2, 0), Changeover("dn_3_k1_2", "dn_3_k2_2", 2, 1),
    Changeover("dn_4_k1_1", "dn_4_k2_1", 3, 0), Changeover("dn_4_k1_2", "dn_4_k2_2", 3, 1),
    Changeover("dn_5_k1_1", "dn_5_k2_1", 4, 0), Changeover("dn_5_k1_2", "dn_5_k2_2", 4, 1),
    Changeover("dn_6_k1_1", "dn_6_k2_1", 5, 0), Changeover("dn_6_k1_2", "dn_6_k2_2", 5, 1),
    Changeover("dn_7_k1_1", "dn_7_k2_1", 6, 0), Changeover("dn_7_k1_2", "dn_7_k2_2", 6, 1),
    {{"intRec", nullptr},           &TRDX14ConfigData::intRec, {252, -1}, {0x01, 0}, {N, N}, 0x75},
    {{"pReg_k1", "pReg_k2"},        &C::pReg,         {253, 259}, {0x81, 0x81}, {0x01, 0x41}, 0x74},
    {{"tikOTP1", "tikOTP2"},        &C::tik,          {254, 260}, {0x81, 0x81}, {0x01, 0x41}, 0x75},
    {{"tbDizGVS1h", "tbDizGVS2h"},  &C::tbDizGVSh,    {255, 261}, {0xC1, 0xC1}, {0x01, 0x41}, 0x76},
    {{"tbDizGVS1m", "tbDizGVS2m"},  &C::tbDizGVSm,    {256, 262}, {0xC1, 0xC1}, {0x01, 0x41}, 0x75},
    {{"teDizGVS1h", "teDizGVS2h"},  &C::teDizGVSh,    {257, 263}, {0x81, 0x81}, {0x02, 0x42}, 0x76},
    {{"teDizGVS1m", "teDizGVS2m"},  &C::teDizGVSm,    {258, 264}, {0x81, 0x81}, {0x02, 0x42}, 0x75},
    {{"kp_k1", "kp_k2"},            &C::kp,           {265, 268}, {0x81, 0x81}, {0x09, 0x49}, 0x7F},
    {{"ipt_k1", "ipt_k2"},          &C::ipt,          {266, 269}, {0xC1, 0xC1}, {0x09, 0x49}, 0x7F},
    {{"dpt_k1", "dpt_k2"},          &C::dpt,          {267, 270}, {0x81, 0x81}, {0x0A, 0x4A}, 0x7F},
};
// clang-format on

constexpr int kDataTOffset = 0;
// Days from 30.12.1899, the origin of the stored date, to 01.01.1970.
constexpr double kUnixEpochDays = 25569.0;
constexpr double kMsPerDay = 86400000.0;

template <class... T>
struct TOverload : T... {
    using T::operator()...;
};
template <class... T>
TOverload(T...) -> TOverload<T...>;

double ReadDouble(const QByteArray &block, int offset)
{
    return std::bit_cast<double>(qFromLittleEndian<std::uint64_t>(block.constData() + offset));
}

void WriteDouble(QByteArray &block, int offset, double value)
{
    qToLittleEndian(std::bit_cast<std::uint64_t>(value), block.data() + offset);
}

} // namespace

TRdx14Setting::TKind TRdx14Setting::Kind() const
{
    return std::visit(TOverload{[](std::int8_t C::*) { return Signed; }, [](double C::*) { return Temperature; },
                                [](TRdx14Slot) { return Schedule; }, [](auto) { return Byte; }},
                      place);
}

std::span<const TRdx14Setting> Rdx14Settings() { return kSettings; }

double SettingValue(const TRDX14ConfigData &config, const TRdx14Setting &setting, int circuit)
{
    const TRdx14Circuit &k = config.K[circuit];
    return std::visit(TOverload{[&](std::uint8_t C::*m) { return double(k.*m); },
                                [&](std::int8_t C::*m) { return double(k.*m); },
                                [&](double C::*m) { return k.*m; },
                                [&](TRdx14Slot s) { return double(k.dn[s.day][s.which]); },
                                [&](std::uint8_t TRDX14ConfigData::*m) { return double(config.*m); }},
                      setting.place);
}

void SetSettingValue(TRDX14ConfigData &config, const TRdx14Setting &setting, int circuit, double value)
{
    TRdx14Circuit &k = config.K[circuit];
    std::visit(TOverload{[&](std::uint8_t C::*m) { k.*m = std::uint8_t(value); },
                         [&](std::int8_t C::*m) { k.*m = std::int8_t(value); },
                         [&](double C::*m) { k.*m = value; },
                         [&](TRdx14Slot s) { k.dn[s.day][s.which] = std::uint8_t(value); },
                         [&](std::uint8_t TRDX14ConfigData::*m) { config.*m = std::uint8_t(value); }},
               setting.place);
}

QByteArray EncodeRdx14Config(const TRDX14ConfigData &config)
{
    QByteArray block(kRdx14BlockSize, '\0');
    WriteDouble(block, kDataTOffset, config.DataT);
    for (const TRdx14Setting &setting : kSettings)
        for (int circuit = 0; circuit < (setting.Shared() ? 1 : 2); ++circuit) {
            const int at = setting.offset[circuit];
            const double value = SettingValue(config, setting, circuit);
            if (setting.Kind() == TRdx14Setting::Temperature)
                WriteDouble(block, at, value);
            else if (setting.Kind() == TRdx14Setting::Signed)
                block[at] = char(std::int8_t(value));
            else
                block[at] = char(std::uint8_t(value));
        }
    return block;
}

bool DecodeRdx14Config(const QByteArray &block, TRDX14ConfigData &config)
{
    if (block.size() != kRdx14BlockSize)
        return false;
    TRDX14ConfigData decoded;
    decoded.DataT = ReadDouble(block, kDataTOffset);
    for (const TRdx14Setting &setting : kSettings)
        for (int circuit = 0; circuit < (setting.Shared() ? 1 : 2); ++circuit) {
            const int at = setting.offset[circuit];
            const double value = setting.Kind() == TRdx14Setting::Temperature ? ReadDouble(block, at)
                               : setting.Kind() == TRdx14Setting::Signed      ? double(std::int8_t(block[at]))
                                                                              : double(std::uint8_t(block[at]));
            SetSettingValue(decoded, setting, circuit, value);
        }
    config = decoded;
    return true;
}

QDateTime Rdx14ConfigTime(double days)
{
    // A stored block is outside input: a date beyond any calendar is none.
    constexpr double kLimitDays = 3e6;
    if (days == 0 || !std::isfinite(days) || std::abs(days) > kLimitDays)
        return {};
    const qint64 ms = std::llround((days - kUnixEpochDays) * kMsPerDay);
    return WallTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
}

double Rdx14ConfigDays(const QDateTime &time)
{
    if (!time.isValid())
        return 0;
    return double(WallTime(time).toMSecsSinceEpoch()) / kMsPerDay + kUnixEpochDays;
}
