#pragma once

#include "core/CounterData.h"
#include "core/MeterKinds.h"

#include <QByteArray>

#include <cstdint>

class TCounterDB;

// Rows of BIGDATA: a meter's blobs by type (1 RDX-14 settings, 2 collector
// captures, 3 GLT-2 configuration, 4 GLT-2K configuration, 6 ZMV-1
// configuration, 7 GLT-2 V3 configuration).

bool HasBigData(TCounterDB &db, std::int64_t counterId, int type);

// The blob of the meter's row of that type; empty when there is none.
QByteArray ReadBigData(TCounterDB &db, std::int64_t counterId, int type);

// Writes block into the meter's row of that type, inserting the row (named
// after the meter) when there is none.
void WriteBigData(TCounterDB &db, const TCounterData &meter, int type, const QByteArray &block);

// The configuration block a meter keeps for what reader reads (its type by
// ConfigType); empty when none is stored.
QByteArray LoadConfigBlock(TCounterDB &db, const TCounterData &meter, TReaderKind reader);
// Keeps block as that configuration unless the stored one is the same;
// true when it wrote.
bool StoreConfigBlock(TCounterDB &db, const TCounterData &meter, TReaderKind reader, const QByteArray &block);
