#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

// One decoded answer of a GLT-2 family device. Values are the raw numbers of
// the M-Bus records: the decimal scale and unit of each channel are applied
// by the receiver from the channel's resolution code. A record starts all
// zero; `list` (the channel mask) that comes with it tells which channels
// the answer held.
struct TGLT2RealRec {
    QDateTime DandT;
    std::uint8_t Address = 0;
    QString Number;   // identification number, 10 digits
    double E1 = 0, E2 = 0, E3 = 0, E4 = 0, V1 = 0, V2 = 0, SUBV2 = 0, V3 = 0, V4 = 0, V5 = 0;
    double P1 = 0, P2 = 0, P3 = 0, Q1 = 0, Q2 = 0, Q3 = 0, Q4 = 0, Q5 = 0;
    double T1 = 0, T2 = 0, T3 = 0, T4 = 0, T5 = 0, pp1 = 0, pp2 = 0, pp3 = 0, pp4 = 0, pp5 = 0;
    std::uint16_t Error1 = 0, Error2 = 0, Error3 = 0;
    std::int32_t Ton = 0, Trun = 0, T1run = 0, T2run = 0, TSUM = 0, TSUM1 = 0, TSUM2 = 0;
    std::int32_t TQMAX1 = 0, TQMAX2 = 0, TQMAX3 = 0, TQMAX4 = 0;
    std::int32_t TQMIN1 = 0, TQMIN2 = 0, TQMIN3 = 0, TQMIN4 = 0, T12MIN = 0, T34MIN = 0;
};

// The resolution code of each channel of a record, by channel bit.
using TRazrb = std::array<std::uint8_t, 49>;

// The value of a channel (bits 1 to 48 of the GLT-2 numbering) as a number;
// 0 for bit 0 (the date) and bits outside the table.
double ChannelValue(const TGLT2RealRec &record, int bit);
// Sets the value of a channel; integer channels take the value truncated.
void SetChannelValue(TGLT2RealRec &record, int bit, double value);
// Whether a channel holds an integer (error words and time counters, bits 29 to 48).
constexpr bool IsIntegerChannel(int bit) { return bit >= 29; }
