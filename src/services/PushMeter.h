#pragma once

#include "core/CounterData.h"

#include <QString>

class TAbstructCounter;
class TCounterDB;

// The first record of a reading pushed through a KELD-030 adapter: finds
// the meter by the device's factory number among the GLT-2 family kinds
// (1, 5, 6, 7, 8), creating a top-level meter of kind 1 (8 for a GLT-2 V3
// reader) when the number is unknown; fills meter with the row's identity
// and stores the reader's configuration block; sets the reader's resume
// date and subscriber address and logs the start. Found rows are never
// changed.
//
// The reading goes on over the adapter's connection, so meter keeps the
// bus address and line type it was read with. Answers false, doing
// nothing, when the record carries no number (or 0). Runs in the main thread.
bool IdentifyPushMeter(TAbstructCounter &reader, const QString &number, TCounterData &meter, TCounterDB &db);
