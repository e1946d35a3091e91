#pragma once

#include "protocols/glt2k/Glt2KRecord.h"
#include "protocols/Glt2Fields.h"

#include "mbus/MBusRecords.h"

#include <cstdint>

// The field bit a record fills in the GLT-2K numbering, -1 when its VIF or
// channel selects none.
int Glt2KFieldBit(const TDataRecord &record);

// Decodes a split answer of a GLT-2K into a fresh record of the meter at
// address: sets the bit of every field filled in listP and its record's VIF
// in types. A date without day and month is no date. Throws EGlt2Decode.
TGLT2KRealRec DecodeGlt2K(const TDataVariable &answer, std::uint8_t address, std::int64_t &listP, TRazrbK &types);
