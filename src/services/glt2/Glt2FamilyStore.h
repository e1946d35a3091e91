#pragma once

#include "core/CounterData.h"
#include "storage/glt2/Glt2Tables.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

class TCounterDB;

// One record of a GLT-2 family reading as the storing step sees it,
// whatever the numbering of its channels.
struct TFamilyRecord {
    QDateTime date;                          // null: the answer carried none
    QString number;                          // the device's identification number
    std::uint8_t address = 0;                // and its M-Bus address
    std::int64_t list = 0;                   // the channels it carries
    std::span<const std::uint8_t> razrb;     // their VIF codes, by bit
    std::function<double(int bit)> value;    // the raw value of a channel; NaN: none
};

// Stores one record into the GLT-2 family table of its kind, unless a row
// of that meter and date is already there. A current record also sets the
// meter's last reading time and, when the device's number differs from the
// stored one (or none is stored), the meter's number and address, with a
// log line. Missing field descriptions (FIELDINFO) of the record's channels
// are created in the numbering given.
//
// Answers true when the reader may go on, false when it must end its
// archive loop: the record has no date channel. Safe to call from any thread.
bool StoreFamilyRecord(const TFamilyRecord &record, int kind, const TChannelNumbering &numbering,
                       TCounterData &meter, TCounterDB &db);

// Whether the table of kind has a row of the meter dated date.
bool IsRecordStored(TCounterDB &db, int kind, std::int64_t meter, const QDateTime &date);
