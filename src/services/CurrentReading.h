#pragma once

#include "core/CounterData.h"

#include <QString>

#include <cstdint>

class TCounterDB;

// A new current record of a meter was stored: the meter's last reading time
// becomes now, and the device's number and address become the meter's when
// none is stored yet ("0") or the stored number differs (with a log line).
// Shared by the storing steps of every meter kind.
void NoteCurrentReading(const QString &number, std::uint8_t address, TCounterData &meter, TCounterDB &db);
