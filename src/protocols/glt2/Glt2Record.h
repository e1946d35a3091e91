#pragma once

#include "storage/glt2/Glt2Tables.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

// One decoded answer of a GLT-2 or ZMV-1. Values are the raw numbers of the
// M-Bus records: the unit and decimal scale of each field's VIF are not
// applied; the receiver applies them from the codes (TRazrb) it is handed.
struct TGLT2RealRec {
    QDateTime DandT;             // null: the answer carried no date
    std::uint8_t Address = 0;    // the meter's M-Bus address
    QString Number;              // identification number, 10 digits
    double E1 = 0, E2 = 0, E3 = 0, E4 = 0;
    double V1 = 0, V2 = 0, SUBV2 = 0, V3 = 0, V4 = 0, V5 = 0;
    double P1 = 0, P2 = 0, P3 = 0;
    double Q1 = 0, Q2 = 0, Q3 = 0, Q4 = 0, Q5 = 0;
    double T1 = 0, T2 = 0, T3 = 0, T4 = 0, T5 = 0;
    double pp1 = 0, pp2 = 0, pp3 = 0, pp4 = 0, pp5 = 0;
    std::uint16_t Error1 = 0, Error2 = 0, Error3 = 0;
    std::int32_t Ton = 0, Trun = 0, T1run = 0, T2run = 0, TSUM = 0, TSUM1 = 0, TSUM2 = 0;
    std::int32_t TQMAX1 = 0, TQMAX2 = 0, TQMAX3 = 0, TQMAX4 = 0;
    std::int32_t TQMIN1 = 0, TQMIN2 = 0, TQMIN3 = 0, TQMIN4 = 0;
    std::int32_t T12MIN = 0, T34MIN = 0;
    // Field bits that hold no value (a NaN from the device, a NULL read
    // back): shown empty, never counted as 0.
    std::int64_t Missing = 0;
};

// The VIF code of each field by its bit number (the reader's FTypes): what
// the receiver scales the values by.
using TRazrb = std::array<std::uint8_t, kGlt2FieldNames.size()>;

// Receiver of decoded records: the record, the bit mask of the fields it
// carries (bit n = kGlt2FieldNames[n]), its table kind (1 current, 2 daily,
// 3 hourly, 4 daily errors, 5 hourly errors) and the VIF codes. Runs in the
// main thread while the reader waits.
using TOnAddData = std::function<void(const TGLT2RealRec &newData, std::int64_t list, std::uint16_t TableType,
                                      const TRazrb &razrb)>;

// Error words and time counters (bits 29 to 48) are integers, the values
// before them doubles, bit 0 the date.
constexpr bool IsIntegerChannel(int bit)
{
    return bit >= kFirstIntegerField && bit < int(kGlt2FieldNames.size());
}
// The value of the field of a bit (1 to 48) as a number: NaN when it is
// missing, 0 for any other bit.
double ChannelValue(const TGLT2RealRec &record, int bit);
// Stores a value into the field of a bit (1 to 48): integer fields take it
// converted to their type; any other bit is left alone. NaN and the
// infinities make the field missing (a double field keeps the value itself,
// an integer field 0).
void SetChannelValue(TGLT2RealRec &record, int bit, double value);
