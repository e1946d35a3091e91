#pragma once

#include "core/MeterKinds.h"

#include <QDateTime>
#include <QList>

#include <functional>

class TCounterDB;

// Deletions that may run long. Each runs in one transaction, so a failure or
// a stop half-way leaves every row where it was; progress is reported as the
// share done (0 to 1) from the thread that deletes.
using TDeleteProgress = std::function<void(double done)>;

// A table that keeps rows of a meter and the column naming the meter.
struct TMeterTable {
    const char *Table;
    const char *Column;
};

// Every table that keeps rows of a meter, COUNTER aside.
QList<TMeterTable> MeterTables();

// Deletes the meters with every row that refers to them, then the groups;
// answers the rows deleted.
qint64 DeleteCounters(TCounterDB &db, const QList<qint64> &meters, const QList<qint64> &groups,
                      const TDeleteProgress &progress = {});

// Deletes the meter's readings of the data family dated before the calendar
// day of delDate (rows of that day stay); answers the rows deleted.
qint64 DeleteReadingsBefore(TCounterDB &db, qint64 meterId, TDataFamily family, const QDateTime &delDate,
                            const TDeleteProgress &progress = {});
