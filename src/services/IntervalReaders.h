#pragma once

#include "acquisition/AbstructCounter.h"
#include "core/CounterData.h"

#include <memory>

class TCounterDB;

// The reader a background reading of a meter runs, chosen by the meter's
// kind, created with the transport of its line type, its storing step set
// as its record callback and its resume date set. A store that answers
// false tells the reader to end its archive loop.
//
// The caller still sets FRealAddress and, on modem lines, FMData.
std::unique_ptr<TAbstructCounter> NewIntervalReader(const PCounterData &meter, TCounterDB &db);
