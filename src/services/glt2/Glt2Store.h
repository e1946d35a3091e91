#pragma once

#include "core/CounterData.h"
#include "protocols/glt2/Glt2Record.h"

#include <cstdint>

class TCounterDB;

// Stores one record of a GLT-2 family reading into the table of its kind,
// unless a row of that meter and date is already there. A current record
// also sets the meter's last reading time and, when the device's number
// differs from the stored one (or none is stored), the meter's number and
// address, with a log line. Missing field descriptions (FIELDINFO) of the
// record's channels are created.
//
// Answers true when the reader may go on, false when it must end its
// archive loop: the record has no date channel.
//
// Shared by the meter views, the interval service, the push server and the
// calculator reader; safe to call from any thread.
bool StoreGlt2Record(const TGLT2RealRec &record, int kind, TCounterData &meter, std::int64_t list,
                     const TRazrb &razrb, TCounterDB &db);
