#pragma once

#include "mbus/MBusRecords.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>

// How the telegrams of the GLT-2 family name their fields: each M-Bus record
// fills the field its VIF and its channel (or its DIF) select. The GLT-2 and
// the GLT-2K differ only in their tables of fields, which number the fields
// each their own way.

// An answer that cannot make a record: an impossible date, or a value where
// no number is. It ends the reading.
class EGlt2Decode : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The log line of a reading that such an answer ends, up to the meter tag.
QString BadRecordText(const EGlt2Decode &e);

// The date and time of a type F value (EN 13757-3) as the meter's wall time
// (core/DateText.h); null for 0. The year is
// 2000 when day or month is 0, day 31 of a short month is taken as 30, the
// invalid and summer-time bits are ignored. Throws EGlt2Decode for a date or
// time that does not exist (30 February, hour 25).
QDateTime TypeFDate(std::uint32_t value);

// The channel (1 to 13) of a record by its DIF extensions, as split by
// DataVariableParse; 0 when its extensions name none.
int Glt2Channel(const TDataRecord &record);

// How a record selects among the fields of its VIF.
enum class TFieldSelector : std::uint8_t {
    None,      // the VIF alone names the field
    Channel,   // the channel picks among the fields, from firstChannel on
    Dif02,     // DIF 0x02 picks the first field, any other DIF the second
};

// What a field holds, and so how its value text is read.
enum class TFieldValue : std::uint8_t {
    Date,          // type F; 0 is no date
    DayDate,       // type F; no date unless its day or month bits are set
    Number,        // floating
    Temperature,   // floating, signed where the integer came without its sign
    Integer,       // error words and time counters, 32 bits
};

// One row of a table of fields: the VIFs it stands for and the field bits
// its selector picks among (-1: no field).
struct TFieldRow {
    std::array<std::uint8_t, 8> vifs;
    int vifCount;
    TFieldSelector by;
    int firstChannel;
    std::array<std::int8_t, 12> bits;
    int bitCount;
    TFieldValue value;
};
using TFieldTable = std::span<const TFieldRow>;

// The field bit a record fills by the table, -1 when its VIF or channel
// selects none.
int FieldBitOf(const TDataRecord &record, TFieldTable table);

// The device's identification number: the header's BCD digits as decimal
// text, left-padded with "0" to 10 characters.
QString DeviceNumber(const TDataVariable &answer);

// Decodes the records of a split answer by the table and answers its date
// (null when it has none); every other field filled goes to set. Each field
// sets its bit in listP and its record's VIF in types; name tells the field
// of a bit for the log. Throws EGlt2Decode.
QDateTime DecodeFields(const TDataVariable &answer, TFieldTable table, std::int64_t &listP,
                       std::span<std::uint8_t> types, const std::function<void(int bit, double value)> &set,
                       QString (*name)(int bit));
