#pragma once

#include "core/CounterData.h"
#include "core/MeterKinds.h"
#include "services/ReaderSetup.h"

#include <functional>
#include <memory>

class TCounterDB;
class TAbstructCounter;

// What the storing callbacks of one reader share.
struct TReadingContext {
    PCounterData meter;
    TCounterDB &db;
    TReadingHooks hooks;
    TDataFamily family;   // the tables the reader's records go to
};
using PReadingContext = std::shared_ptr<TReadingContext>;

// One storing step of reader, in the main thread: a device not yet known
// is identified first; then store runs. A store that answers false or fails
// (its message goes to the log) ends the archive loop or, as the hooks say,
// the whole reading; the next reading starts where this one ended.
void StoreStep(TAbstructCounter &reader, TReadingContext &context, int tableKind,
               const std::function<TDeviceIdentity()> &device, const std::function<bool()> &store);

// The readers of each family, made with their storing steps as callbacks.
std::unique_ptr<TAbstructCounter> NewGlt2Reader(TTransport transport, const PReadingContext &context);
std::unique_ptr<TAbstructCounter> NewGlt2V3Reader(TTransport transport, const PReadingContext &context);
std::unique_ptr<TAbstructCounter> NewRdx14Reader(TTransport transport, const PReadingContext &context);
std::unique_ptr<TAbstructCounter> NewGlt2KReader(TTransport transport, const PReadingContext &context);
