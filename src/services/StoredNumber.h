#pragma once

#include "core/CounterData.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// A measured value as the storing steps bind it: the value itself, or no
// value (NULL) for NaN and the infinities, with a log line naming the meter,
// the column and the record's date. An invented 0 in a cumulative counter
// would read as a roll-over in every difference and report after it.
QVariant StoredNumber(double value, const TCounterData &meter, const QString &column, const QDateTime &date);
