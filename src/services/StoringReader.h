#pragma once

#include "acquisition/AbstructCounter.h"
#include "core/CounterData.h"

#include <functional>
#include <memory>

class TCounterDB;

// What a reading without a view does with its records, beside storing them.
struct TStorePolicy {
    // Runs in the main thread before each record is stored, with the reader
    // waiting, and gets the device's factory number (10 characters): the
    // push server identifies its meter here on the first record. False
    // drops the record and stops the reading. Null: none.
    std::function<bool(TAbstructCounter &reader, const QString &number)> prepare;
    // A store that answers false (or fails) stops the whole reading; else
    // it only ends the archive loop in progress.
    bool stopReading = false;
};

// A reader of the GLT-2 family whose records go through the storing steps
// the views use: a GLT-2 reader (TGlt2) or, with v3, a GLT-2 V3 reader
// (TGlt2V3Device), on the given transport, reading into meter. Shared by the
// interval service and the push server.
//
// The caller still sets FRealAddress, the resume date (SetResumeDate) and,
// on modem lines, FMData.
std::unique_ptr<TAbstructCounter> NewStoringReader(bool v3, int transportCode, const PCounterData &meter,
                                                   TCounterDB &db, TStorePolicy policy = {});

// Sets the date the reader stops going back at (GetLastDate of the meter);
// the reader must be one NewStoringReader made.
void SetResumeDate(TAbstructCounter &reader, TCounterDB &db, std::int64_t meterId);
