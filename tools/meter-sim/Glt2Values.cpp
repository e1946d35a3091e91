#include "Glt2Values.h"

#include "SimOptions.h"

#include <charconv>
#include <cmath>
#include <span>

namespace {

constexpr TFieldCode kCodes[] = {
    {"DT", 4, 0, {0x6D}, 1},                                         // date and time, type F
    {"E1", 4, 0, {0x07}, 1},  {"E2", 4, 1, {0x07}, 1},               // energy, 10 kWh
    {"E3", 4, 2, {0x0E}, 1},  {"E4", 4, 3, {0xFB, 0x00}, 2},         // energy, MJ; 0.1 MWh
    {"V1", 4, 0, {0x14}, 1},  {"V2", 4, 1, {0x14}, 1},  {"SUBV2", 4, 2, {0x14}, 1},   // volume, 10 l
    {"V3", 4, 3, {0x1C}, 1},  {"V4", 4, 4, {0x1C}, 1},               // mass, 10 kg
    {"V5", 4, 5, {0x15}, 1},                                         // volume, 0.1 m³
    {"P1", 5, 0, {0x2E}, 1},  {"P2", 5, 1, {0x2E}, 1},  {"P3", 5, 2, {0x2E}, 1},      // power, kW
    {"Q1", 5, 0, {0x3E}, 1},  {"Q2", 5, 1, {0x3E}, 1},  {"Q3", 5, 2, {0x56}, 1},      // flow, m³/h; t/h
    {"Q4", 5, 3, {0x3E}, 1},  {"Q5", 5, 4, {0x3E}, 1},
    {"T1", 2, 0, {0x59}, 1},  {"T2", 2, 0, {0x5D}, 1},               // temperatures, 0.01 °C
    {"T3", 2, 1, {0x59}, 1},  {"T4", 2, 1, {0x5D}, 1},  {"T5", 2, 0, {0x65}, 1},
    {"PP1", 2, 0, {0x68}, 1}, {"PP2", 2, 1, {0x68}, 1}, {"PP3", 2, 2, {0x68}, 1},     // pressure, mbar
    {"PP4", 2, 3, {0x68}, 1}, {"PP5", 2, 4, {0x68}, 1},
    {"ERROR1", 2, 0, {0xFD, 0x17}, 2}, {"ERROR2", 2, 1, {0xFD, 0x17}, 2},           // error flags
    {"ERROR3", 2, 2, {0xFD, 0x17}, 2},
    {"TON", 4, 0, {0x20}, 1},                                        // on time, s
    {"TRUN", 4, 0, {0x24}, 1}, {"TRUN1", 4, 1, {0x24}, 1}, {"TRUN2", 4, 2, {0x24}, 1},  // operating time, s
    {"TSUM1", 4, 1, {0x74}, 1}, {"TSUM2", 4, 2, {0x74}, 1},         // minutes counted in the period
    {"TQMAX1", 2, 3, {0x74}, 1}, {"TQMAX2", 2, 4, {0x74}, 1}, {"TQMAX3", 2, 5, {0x74}, 1},
    {"TQMAX4", 2, 6, {0x74}, 1}, {"TQMIN1", 2, 7, {0x74}, 1}, {"TQMIN2", 2, 8, {0x74}, 1},
    {"TQMIN3", 2, 9, {0x74}, 1}, {"TQMIN4", 2, 10, {0x74}, 1}, {"T12MIN", 2, 11, {0x74}, 1},
    {"T34MIN", 2, 12, {0x74}, 1},
};

} // namespace

const TFieldCode &Glt2Code(std::string_view column)
{
    for (const TFieldCode &code : kCodes)
        if (code.column == column)
            return code;
    return kCodes[0];
}

TValues ValuesAt(const QDateTime &t, bool hourly, bool outdoorSensor)
{
    static const QDateTime origin = DeviceTime(QDate(2020, 1, 1), QTime(0, 0));
    const double h = double(origin.secsTo(t)) / 3600.0;
    const auto counter = [h](std::int64_t start, double perHour) { return TValue{start + std::int64_t(perHour * h)}; };
    // Colder months need hotter supply water; the outdoor air follows the season.
    const double season = std::cos((t.date().dayOfYear() - 15) * 2 * M_PI / 365.0);
    const int hour = t.time().hour();
    const int minutes = hourly ? 60 : 1440;
    TValues v;
    v["DT"] = {TypeF(t)};
    v["E1"] = counter(500000, 3.7);
    v["E2"] = counter(200000, 1.1);
    v["E3"] = counter(1800000, 17.3);
    v["E4"] = counter(90000, 0.5);
    v["V1"] = counter(3000000, 41.2);
    v["V2"] = counter(2900000, 40.1);
    v["SUBV2"] = counter(100000, 1.1);
    v["V3"] = counter(800000, 9.6);
    v["V4"] = counter(780000, 9.4);
    v["V5"] = counter(12000, 0.2);
    v["P1"] = {0, float(150.5 + 40 * season)};
    v["P2"] = {0, float(48.25 + 10 * season)};
    v["P3"] = {0, float(12.125)};
    v["Q1"] = {0, float(4.12 + 0.01 * hour)};
    v["Q2"] = {0, float(4.01)};
    v["Q3"] = {0, float(0.96)};
    v["Q4"] = {0, float(0.94)};
    v["Q5"] = {0, float(0.02)};
    v["T1"] = {std::int64_t(7000 + 2000 * season)};
    v["T2"] = {std::int64_t(4500 + 500 * season)};
    v["T3"] = {6000};
    v["T4"] = {4000};
    // Sent as 16-bit two's complement: -5.00 °C travels as 0xFE0C.
    v["T5"] = {outdoorSensor ? std::int64_t(500 - 1500 * season) : -4000};
    v["PP1"] = {6000};
    v["PP2"] = {4000};
    v["PP3"] = {5500};
    v["PP4"] = {3800};
    v["PP5"] = {2500};
    const int day = t.date().dayOfYear();
    v["ERROR1"] = {day % 7 == 3 ? 0x0004 : 0};
    v["ERROR2"] = {hour == 13 ? 0x0100 : 0};
    v["ERROR3"] = {0};
    v["TON"] = counter(3600 * 2000, 3600);
    v["TRUN"] = counter(3600 * 1990, 3590);
    v["TRUN1"] = counter(3600 * 1980, 3580);
    v["TRUN2"] = counter(3600 * 1900, 3500);
    v["TSUM1"] = {minutes};
    v["TSUM2"] = {minutes - (day % 5)};
    v["TQMAX1"] = {day % 3};
    v["TQMAX2"] = {0};
    v["TQMAX3"] = {hour % 2};
    v["TQMAX4"] = {0};
    v["TQMIN1"] = {(day + hour) % 4};
    v["TQMIN2"] = {1};
    v["TQMIN3"] = {0};
    v["TQMIN4"] = {2};
    v["T12MIN"] = {day % 11 == 0 ? 30 : 0};
    v["T34MIN"] = {0};
    return v;
}

void WriteRecord(TTelegram &telegram, const TFieldCode &code, const TValue &value)
{
    const auto vif = std::span(code.vif).first(std::size_t(code.vifLength));
    if (code.dataField == 5)
        telegram.Real(code.subunit, vif, value.real);
    else
        telegram.Integer(code.dataField, code.subunit, vif, value.integer);
}

std::string DeviceText(const QDateTime &t)
{
    return t.toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString();
}

void DumpRecord(std::FILE *out, int table, const QDateTime &t, const std::vector<std::string_view> &columns,
                const TValues &values)
{
    std::string line = "{\"table\":" + std::to_string(table) + ",\"date\":\""
                     + t.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString() + "\"";
    for (const std::string_view column : columns) {
        if (column == "DT")
            continue;
        const TValue &value = values.at(column);
        char number[32];
        const char *end = Glt2Code(column).dataField == 5
                              ? std::to_chars(number, number + sizeof number, value.real).ptr
                              : std::to_chars(number, number + sizeof number, value.integer).ptr;
        line += ",\"" + std::string(column) + "\":" + std::string(number, std::size_t(end - number));
    }
    std::fprintf(out, "%s}\n", line.c_str());
}
