#pragma once

#include "Telegram.h"

#include <QDateTime>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The values of the GLT-2 family calculators and how each travels: shared
// by the GLT-2, ZMV-1 and GLT-2K models.

// How a value travels: data field, subunit (one unit bit per DIFE), VIF.
struct TFieldCode {
    std::string_view column;
    std::uint8_t dataField;   // 2, 4: integer of that many bytes; 5: real
    unsigned subunit;
    std::array<std::uint8_t, 2> vif;
    int vifLength;
};

// The code of a column as the GLT-2 sends it; the date's for an unknown one.
const TFieldCode &Glt2Code(std::string_view column);

// One value: an integer, or a real for data field 5.
struct TValue {
    std::int64_t integer = 0;
    float real = 0;
};
using TValues = std::map<std::string_view, TValue>;

// The values of a record stamped t: counters rise with the hours since the
// start of 2020, temperatures follow the season. Without an outdoor sensor
// T5 reads -40.00 °C, the calculator's "no sensor".
TValues ValuesAt(const QDateTime &t, bool hourly, bool outdoorSensor);

void WriteRecord(TTelegram &telegram, const TFieldCode &code, const TValue &value);

// "dd.MM.yyyy HH:mm", for the log.
std::string DeviceText(const QDateTime &t);

// One record as a JSON line of --dump: its table kind, its date and the raw
// numbers of the columns (the date's excepted).
void DumpRecord(std::FILE *out, int table, const QDateTime &t, const std::vector<std::string_view> &columns,
                const TValues &values);
