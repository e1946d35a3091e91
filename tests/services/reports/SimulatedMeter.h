#pragma once

#include "core/CounterData.h"

#include "support/TestDatabase.h"

#include <QStringList>

// A GLT-2 meter "Котельная" (ID 9) in the group "Район" of a database file,
// filled by reading the simulated GLT-2 through the program's reader
// set-up: the archives of the simulator's arguments (--now, --days, --hours).
// Answers the meter, none when the reading failed.
PCounterData ReadSimulatedGlt2(TTestDatabase &file, const QStringList &archives);
