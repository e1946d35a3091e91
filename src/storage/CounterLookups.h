#pragma once

#include "core/CounterData.h"

#include <QString>

#include <cstdint>

class TCounterDB;

// What the creator of a reading looks up besides the meter record.

// The subscriber address that ends a reading's messages: ABONENT_ADRESS of
// the meter's report card, blanks trimmed; empty without a card.
QString GetSubscriberAddress(TCounterDB &db, std::int64_t counterId);

// The modem of a modem line (row of MODEMS); an empty record when the row
// is missing.
TModemConfig LoadModemConfig(TCounterDB &db, std::int64_t modemId);
