#pragma once

#include "core/CounterData.h"
#include "protocols/rdx14/Rdx14Config.h"
#include "protocols/rdx14/Rdx14Record.h"

#include <cstdint>

class TCounterDB;

// Stores one reading of an RDX-14 into the GLT-2 table of its kind (any kind
// but 2 and 3 is a current record) in the controller's own channel
// numbering, unless a row of that meter and date is already there; a
// current record also notes the reading (NoteCurrentReading). Channels
// without a FIELDINFO row of the kind get one, with the resolution code of
// the record that carried the value. The values are stored raw, as the
// controller sent them. Answers false for a record without a date, which
// ends an archive loop.
bool StoreRdx14Record(const TRDX14Rec &record, int kind, TCounterData &meter, std::int64_t list,
                      const TRdx14Codes &codes, TCounterDB &db);

// Keeps the controller's settings as the meter's settings block.
void StoreRdx14Settings(const TRDX14ConfigData &config, const TCounterData &meter, TCounterDB &db);

// The meter's stored settings block; false when there is none of 272 bytes
// (config is then left as it is).
bool LoadRdx14Settings(TCounterDB &db, const TCounterData &meter, TRDX14ConfigData &config);
