#pragma once

#include "protocols/glt2/Glt2Record.h"

#include "mbus/MBusRecords.h"

#include <QDateTime>

#include <cstdint>
#include <stdexcept>

// An answer that cannot make a record: an impossible date, or a value where
// no number is. It ends the reading.
class EGlt2Decode : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The date and time of a type F value (EN 13757-3) as the meter's wall time
// (core/DateText.h); null for 0. The year is
// 2000 when day or month is 0, day 31 of a short month is taken as 30, the
// invalid and summer-time bits are ignored. Throws EGlt2Decode for a date or
// time that does not exist (30 February, hour 25).
QDateTime TypeFDate(std::uint32_t value);

// The channel (1 to 13) of a record by its DIF extensions, as split by
// DataVariableParse; 0 when its extensions name none.
int Glt2Channel(const TDataRecord &record);

// The field bit a record fills, -1 when its VIF or channel selects none.
int Glt2FieldBit(const TDataRecord &record);

// Decodes a split answer into a fresh record of the meter at address: sets
// the bit of every field filled in listP and its record's VIF in types.
// Throws EGlt2Decode.
TGLT2RealRec DecodeGlt2(const TDataVariable &answer, std::uint8_t address, std::int64_t &listP, TRazrb &types);
