#pragma once

#include "protocols/glt2/Glt2Record.h"
#include "protocols/Glt2Fields.h"

#include "mbus/MBusRecords.h"

#include <cstdint>

// The field bit a record fills in the GLT-2 numbering, -1 when its VIF or
// channel selects none.
int Glt2FieldBit(const TDataRecord &record);

// Decodes a split answer into a fresh record of the meter at address: sets
// the bit of every field filled in listP and its record's VIF in types.
// Throws EGlt2Decode.
TGLT2RealRec DecodeGlt2(const TDataVariable &answer, std::uint8_t address, std::int64_t &listP, TRazrb &types);
