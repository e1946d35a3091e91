#pragma once

#include "core/CounterData.h"
#include "core/MeterKinds.h"
#include "services/ReaderSetup.h"

class TCounterDB;

// The first record of a reading pushed through a KELD-030 adapter, read
// with reader: finds the meter by the device's factory number among the
// kinds the push server serves, creating a top-level meter of the kind such
// a device becomes when the number is unknown; fills meter with the row's
// identity and keeps the device's configuration block. Found rows are never
// changed.
//
// The reading goes on over the adapter's connection, so meter keeps the
// bus address and line type it was read with. Answers false, doing
// nothing, when the device tells no number (or 0), and with a line in the
// log when the meter of that number is of a kind another reader reads
// (a GLT-2K, whose channels are numbered its own way). Runs in the main
// thread. created tells whether the meter was made for the device.
bool IdentifyPushMeter(const TDeviceIdentity &device, TReaderKind reader, TCounterData &meter, TCounterDB &db,
                       bool *created = nullptr);
