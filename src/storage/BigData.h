#pragma once

#include "core/CounterData.h"

#include <QByteArray>

#include <cstdint>

class TCounterDB;

// Rows of BIGDATA: a meter's blobs by type (3 GLT-2 configuration, 6 ZMV-1
// configuration, 7 GLT-2 V3 configuration, ...).

bool HasBigData(TCounterDB &db, std::int64_t counterId, int type);

// Writes block into the meter's row of that type, inserting the row (named
// after the meter) when there is none.
void WriteBigData(TCounterDB &db, const TCounterData &meter, int type, const QByteArray &block);
