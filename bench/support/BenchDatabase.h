#pragma once

#include "storage/DatabaseLogin.h"

#include <QString>

class TCounterDB;

namespace benchmark {
class State;
}

// A fresh database file (schema 026, forced writes on) for the benchmarks of
// one run, made on first use.
const TDatabaseLogin &BenchDatabase();

// The raw rate of one committed single-row insert through the OO API: the
// physical limit of commit-per-statement on this disk, measured beside the
// layer's own figures in the same run.
void RawCommittedInsert(benchmark::State &state);

// A GLT-2 meter with the daily rows of February 2024, as a month's report
// reads them; its ID.
qint64 AddMeterWithAMonth(TCounterDB &db, const QString &number);
