#pragma once

#include "core/CounterData.h"

#include <QList>
#include <QString>

class TCounterDB;

// Devices that tell their factory number (an adapter's push connection, a
// collector's capture) are matched with meters by that number, among the
// kinds whose row says devices are found among them.

// Whether number can name a meter: a device whose configuration did not
// come tells none, or 0.
bool IsDeviceNumber(const QString &number);

// Every such meter with that number, in the order of their IDs.
QList<TCounterData> MetersNumbered(TCounterDB &db, const QString &number);

// The first such meter with that number; when there is none, a new
// top-level meter of kind newKind, named as nobody has named it yet.
// created tells which.
TCounterData FindOrCreateMeter(TCounterDB &db, const QString &number, int newKind, bool *created = nullptr);
