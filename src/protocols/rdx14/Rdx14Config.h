#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <span>
#include <variant>

// The regulation settings of the RDX-14 two-circuit heating controller: what
// it reads as two settings telegrams, what the settings page edits, and what
// is kept per meter as a 272-byte block (BIGDATA type 1).

// The settings of one circuit. The names are the controller's own without
// the circuit digit: tso1 is tso1OTP1 of circuit 1 and tso1OTP2 of circuit
// 2, pReg is pReg_k1 or pReg_k2, dn[d - 1][0] and dn[d - 1][1] are
// dn_d_k1_1 and dn_d_k1_2 (the two changeover half-hours of weekday d).
struct TRdx14Circuit {
    std::uint8_t fKontur = 0;   // function: 0 off, 1 heating, 2 hot water, 3 make-up, 4 pump standby
    std::uint8_t roOTP = 0;     // 1: return limit (heating) or disinfection (hot water) on
    std::uint8_t grOTP = 0;     // curve type: 0 Тс=f(Тн), 1 То=f(Тн)
    std::uint8_t rReg = 0;      // 0 automatic regulation, 1 manual (the three constants)
    // The heating curve: three points (outdoor °C, regulated °C) ...
    std::int8_t tnv1 = 0;
    double tso1 = 0;
    std::int8_t tnv2 = 0;
    double tso2 = 0;
    std::int8_t tnv3 = 0;
    double tso3 = 0;
    // ... the two hot-water levels ...
    double sn1 = 0, sn2 = 0;
    // ... the return-temperature limit line (two points) and the disinfection temperature.
    std::int8_t tnvo1 = 0;
    double tovo1 = 0;
    std::int8_t tnvo2 = 0;
    double tovo2 = 0;
    double tdiz = 0;
    std::uint8_t dn[7][2] = {};   // Monday to Sunday
    std::uint8_t pReg = 0;        // regulation period, seconds
    std::uint8_t tik = 0;         // correction time
    std::uint8_t tbDizGVSh = 0, tbDizGVSm = 0;   // hot water: begin of the second level
    std::uint8_t teDizGVSh = 0, teDizGVSm = 0;   // and its end
    std::uint8_t kp = 0, ipt = 0, dpt = 0;       // controller constants of manual regulation

    bool operator==(const TRdx14Circuit &) const = default;
};

struct TRDX14ConfigData {
    // The controller's clock when the settings were read, as stored: days
    // since 30.12.1899 (0: not known).
    double DataT = 0;
    TRdx14Circuit K[2];           // circuit 1 and circuit 2
    std::uint8_t intRec = 0;      // archive interval of both circuits, minutes

    bool operator==(const TRDX14ConfigData &) const = default;
};

// The stored form is exactly this long; a shorter blob is no settings block.
inline constexpr int kRdx14BlockSize = 272;

// The 272-byte stored form: little-endian, doubles in IEEE 754 binary64,
// every byte that holds no setting 0.
QByteArray EncodeRdx14Config(const TRDX14ConfigData &config);
// Reads a stored block; false (config untouched) for a blob of another size.
bool DecodeRdx14Config(const QByteArray &block, TRDX14ConfigData &config);

// DataT as wall time (core/DateText.h) and back; null for 0.
QDateTime Rdx14ConfigTime(double days);
double Rdx14ConfigDays(const QDateTime &time);

// Where a setting lives: a field of a circuit, a day-schedule slot of a
// circuit, or a field the two circuits share.
struct TRdx14Slot {
    int day;     // 0 Monday … 6 Sunday
    int which;   // 0 first, 1 second changeover
};
using TRdx14Place = std::variant<std::uint8_t TRdx14Circuit::*, std::int8_t TRdx14Circuit::*,
                                 double TRdx14Circuit::*, TRdx14Slot, std::uint8_t TRDX14ConfigData::*>;

// The curve VIF stands for 0x59 or 0x5D, by the circuit's curve type.
inline constexpr std::uint8_t kRdx14CurveVif = 0;
inline constexpr int kRdx14NoDife = -1;

// One setting of the controller: its names, where it lives, its offsets in
// the stored form and the data record it travels as (DIF, the one DIFE or
// none, VIF), each for circuit 1 and circuit 2. A shared setting has no
// circuit-2 name.
struct TRdx14Setting {
    const char *name[2];
    TRdx14Place place;
    int offset[2];
    std::uint8_t dif[2];
    int dife[2];
    std::uint8_t vif;

    bool Shared() const { return name[1] == nullptr; }
    // How it travels: one unsigned byte, one signed byte, a temperature in
    // hundredths (16 bits), or a schedule byte (the low six bits count).
    enum TKind { Byte, Signed, Temperature, Schedule };
    TKind Kind() const;
};

// Every setting but DataT, in the order of the fields of the stored form.
std::span<const TRdx14Setting> Rdx14Settings();

// The value of a setting of circuit (0 or 1) as a number, and its
// replacement; a shared setting ignores the circuit.
double SettingValue(const TRDX14ConfigData &config, const TRdx14Setting &setting, int circuit);
void SetSettingValue(TRDX14ConfigData &config, const TRdx14Setting &setting, int circuit, double value);
