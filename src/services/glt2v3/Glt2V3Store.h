#pragma once

#include "core/CounterData.h"
#include "protocols/glt2v3/Glt2V3Record.h"
#include "protocols/glt2v3/Glt3Config.h"

#include <QByteArray>

#include <optional>

class TCounterDB;

// The storing steps of a GLT-2 V3 or ZMV-1 v2 reading, shared by the meter
// views, the interval service and the push server; safe to call from any
// thread. Values are stored as their number texts would store them: 15
// significant digits; a value no number can hold (NaN, an infinity) as no
// value (NULL), with a log line.

// Inserts the current values into GLT2V3DATA, always (two readings with the
// same device time make two rows). False, storing nothing, when the time
// bytes (binary, as the reader delivers them) make no date: the reader then
// ends its loop.
bool StoreGlt2V3Current(const TGLT2V3xx &record, const TCounterData &meter, TCounterDB &db);

// Inserts an archive entry into GLT2V3DATADAY (kind 2) or GLT2V3DATAHOUR
// (any other kind) unless the meter has a row of that date there. False,
// storing nothing, for DT 0, an empty archive slot: the reader then ends its
// loop. True otherwise, also when the row was there.
bool StoreGlt2V3Archive(const TGLT2V3xxLoop &record, int kind, const TCounterData &meter, TCounterDB &db);

// Keeps the device's configuration as the meter's GLT-2 V3 configuration
// block and the device number as the meter's number. Writes nothing and answers false
// when the stored block is the same; true when it wrote.
bool SaveGlt2V3Config(const TGLT3Config &config, TCounterData &meter, TCounterDB &db);

// The configuration a block holds; none for a block that is all zero (from
// a reading that ended before the configuration came) or too short.
std::optional<TGLT3Config> Glt3ConfigOf(const QByteArray &block);

// A value as its number text ("%.15g", "." as separator) stores it; NaN and
// the infinities stay what they are.
double Glt2V3Number(double value);
