#pragma once

#include <QString>

class TCounterDB;

// Adds a meter of kind under parent (0: the top level) with the rows a new
// meter of its kind needs besides its COUNTER row: the subscriber card, the
// settings block of defaults. Answers its ID.
qint64 AddMeter(TCounterDB &db, const QString &name, qint64 parent, int kind);
