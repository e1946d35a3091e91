#pragma once

#include "core/CounterData.h"
#include "core/MeterKinds.h"
#include "acquisition/AbstructCounter.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TCounterDB;

// Who a device says it is, as the first record of a reading tells it.
struct TDeviceIdentity {
    QString number;      // factory number, 10 characters
    QByteArray config;   // its configuration block, as stored
};

// What a reading does around its storing steps. Every hook runs in the main
// thread with the reader waiting.
struct TReadingHooks {
    // Before a record of a meter not yet known (ID 0) is stored: the push
    // server finds or creates the meter here and fills the record. False
    // drops the record and stops the reading. Null: none.
    std::function<bool(const TDeviceIdentity &device)> identify;
    // After a record was stored, with its table kind: a view refreshes here.
    std::function<void(int tableKind)> stored;
    // A store that answers false (or fails) stops the whole reading; else
    // it only ends the archive loop in progress.
    bool stopReading = false;
    // Before the start: a view chooses here what the reader does (its task,
    // the settings it writes). Null: a reading of data.
    std::function<void(TAbstructCounter &reader)> prepare;
    // With a receiver, the storing steps and the hooks are skipped once it
    // is gone (a view closed while its reading ran).
    QObject *receiver = nullptr;
    // How long the reader waits for an answer, in milliseconds, whatever the
    // line; 0 keeps the line's own.
    int answerBudget = 0;
};

// The one way a reading is set up, for a view, the interval thread and the
// push server alike: makes the reader of kind on the transport of the
// meter's line, with the storing steps of its records as its callbacks, and
// gives it the meter record, the subscriber address, the modem of a modem
// line and the date its archive loops stop at. A meter still unknown (ID 0)
// gets its resume date and address once identify has found it.
//
// Answers null for a reader kind that cannot store its readings this way.
// A protocol adds its maker to the list in ReaderSetup.cpp.
std::unique_ptr<TAbstructCounter> PrepareReader(TReaderKind kind, const PCounterData &meter, TCounterDB &db,
                                           TReadingHooks hooks = {});
