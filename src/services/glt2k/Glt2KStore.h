#pragma once

#include "core/CounterData.h"
#include "protocols/glt2k/Glt2KRecord.h"

#include <cstdint>

class TCounterDB;

// Stores one record of a GLT-2K reading into the GLT-2 family table of its
// kind (1 current, 2 daily, 3 hourly; any other kind is current), as the
// GLT-2's storing step does but in the GLT-2K numbering: field descriptions
// (FIELDINFO) get GLT-2K channel bits. The first new record of a meter whose
// energy unit is not known yet (EType 0) fixes it from the unit the device
// named (energyType, EnergyUnitOf), in the record and in COUNTER.ETYPE;
// once known it is never written again.
//
// Answers true when the reader may go on, false when it must end its
// archive loop: the record has no date channel. Shared by the GLT-2K view,
// the interval service and the push server; safe to call from any thread.
bool StoreGlt2KRecord(const TGLT2KRealRec &record, int kind, TCounterData &meter, std::uint8_t energyType,
                      std::int64_t list, const TRazrbK &razrb, TCounterDB &db);
