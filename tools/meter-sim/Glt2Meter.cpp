// A GLT-2 or ZMV-1 heat calculator: a configuration block, current values
// and daily and hourly archives, each record with its error record.

#include "Glt2Archive.h"
#include "MeterModel.h"
#include "SimOptions.h"
#include "Telegram.h"

#include <QDateTime>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <map>
#include <string_view>

namespace {

// Selectors of SND_UD / CI 0x50.
constexpr std::uint8_t kSelectConfig = 22;
constexpr std::uint8_t kSelectCurrent = 16;
constexpr std::uint8_t kSelectDays = 19;
constexpr std::uint8_t kSelectHours = 20;

constexpr int kConfigSize = 140;
constexpr std::uint8_t kManufacturerData = 0x0F;
constexpr std::uint8_t kConfigFormat = 0x01;

// How each value travels: data field, subunit (one unit bit per DIFE), VIF.
struct TFieldCode {
    std::string_view column;
    std::uint8_t dataField;   // 2, 4: integer of that many bytes; 5: real
    unsigned subunit;
    std::array<std::uint8_t, 2> vif;
    int vifLength;
};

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

const TFieldCode &Code(std::string_view column)
{
    for (const TFieldCode &code : kCodes)
        if (code.column == column)
            return code;
    return kCodes[0];
}

// One value: an integer, or a real for data field 5.
struct TValue {
    std::int64_t integer = 0;
    float real = 0;
};
using TValues = std::map<std::string_view, TValue>;

// What a model sends in its three kinds of telegram, and its configuration.
struct TModelProfile {
    const char *name;
    std::uint16_t modelCode;
    std::uint32_t serial;
    std::uint8_t version;
    std::vector<std::string_view> current;
    std::vector<std::string_view> archive;
    std::vector<std::string_view> errors;
    bool outdoorSensor;   // without one T5 reads -40.00 °C, the calculator's "no sensor"
    std::uint8_t modif1, alg1, modif2, alg2, dsar, tsar, ssar, fsar, dimUnits;
};

const TModelProfile kGlt2 = {
    "GLT-2", 0x0001, 20123456, 0x02,
    {"DT", "E1", "E2", "E3", "E4", "V1", "V2", "SUBV2", "V3", "V4", "V5", "P1", "P2", "P3", "Q1", "Q2", "Q3", "Q4",
     "Q5", "T1", "T2", "T3", "T4", "T5", "PP1", "PP2", "PP3", "PP4", "PP5", "ERROR1", "ERROR2", "ERROR3", "TON",
     "TRUN", "TRUN1", "TRUN2"},
    {"DT", "E1", "E2", "E3", "E4", "V1", "V2", "SUBV2", "V3", "V4", "V5", "T1", "T2", "T3", "T4", "T5", "PP1",
     "PP2", "PP3", "TON", "TRUN", "TRUN1", "TRUN2", "TSUM1", "TSUM2"},
    {"DT", "ERROR1", "ERROR2", "ERROR3", "TQMAX1", "TQMAX2", "TQMAX3", "TQMAX4", "TQMIN1", "TQMIN2", "TQMIN3",
     "TQMIN4", "T12MIN", "T34MIN"},
    true, 3, 1, 1, 0, 0x1F, 0x1F, 0x1F, 0x03, 1,
};

const TModelProfile kZmv1 = {
    "ZMV-1", 0x0006, 61020304, 0x11,
    {"DT", "E1", "E2", "V1", "V2", "P1", "Q1", "Q2", "T1", "T2", "T5", "PP1", "PP2", "ERROR1", "TON", "TRUN"},
    {"DT", "E1", "E2", "V1", "V2", "T1", "T2", "T5", "PP1", "PP2", "TON", "TRUN", "TSUM1"},
    {"DT", "ERROR1", "TQMAX1", "TQMAX2", "TQMIN1", "TQMIN2", "T12MIN"},
    false, 1, 0, 0, 0, 0x03, 0x03, 0x03, 0x00, 0,
};

// Counters rise with the hours since the start of 2020, so a record's
// values follow from its time alone.
TValues ValuesAt(const TModelProfile &profile, const QDateTime &t, bool hourly)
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
    v["T5"] = {profile.outdoorSensor ? std::int64_t(500 - 1500 * season) : -4000};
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

// Little-endian writer of the configuration block.
class TBlockWriter {
public:
    explicit TBlockWriter(std::array<std::uint8_t, kConfigSize> &block) : FBlock(block) {}
    TBlockWriter &U8(std::uint8_t value) { FBlock[FAt++] = value; return *this; }
    TBlockWriter &U16(std::uint16_t value) { return U8(std::uint8_t(value)).U8(std::uint8_t(value >> 8)); }
    TBlockWriter &U32(std::uint32_t value) { return U16(std::uint16_t(value)).U16(std::uint16_t(value >> 16)); }
    TBlockWriter &F32(float value) { return U32(std::bit_cast<std::uint32_t>(value)); }
    int At() const { return FAt; }

private:
    std::array<std::uint8_t, kConfigSize> &FBlock;
    int FAt = 0;
};

class TGlt2Meter : public TMeterModel {
public:
    explicit TGlt2Meter(const TSimOptions &options)
        : FProfile(options.model == TModelKind::Zmv1 ? kZmv1 : kGlt2), FAddress(std::uint8_t(options.address)),
          FNow(options.now), FDays(BuildArchive(TArchiveKind::Day, options.days, options.now, options.quirks)),
          FHours(BuildArchive(TArchiveKind::Hour, options.hours, options.now, options.quirks))
    {
        FIdentity.serial = options.serial.value_or(FProfile.serial) + options.serialOffset;
        FIdentity.manufacturer = ManufacturerCode("NVR");
        FIdentity.version = FProfile.version;
        FIdentity.medium = 0x04;   // heat
    }

    std::uint16_t ModelCode() const override { return FProfile.modelCode; }

    void Select(std::uint8_t selector) override
    {
        if (selector == kSelectConfig || selector == kSelectCurrent || selector == kSelectDays
            || selector == kSelectHours)
            FSelected = selector;
        FDayAt = FHourAt = 0;
        FLastWasError = false;
    }

    TModelAnswer Answer(bool errorRequest) override
    {
        switch (FSelected) {
        case kSelectConfig:
            // Only a GLT-2 V3 sends its configuration in two telegrams; a
            // GLT-2 leaves the second request unanswered, which is how the
            // push server tells the two apart.
            if (errorRequest)
                return {{}, "no configuration for an error request"};
            return {Config().Frame(FAddress), "RSP_UD configuration block"};
        case kSelectDays:
            return ArchiveAnswer(FDays, FDayAt, errorRequest, false);
        case kSelectHours:
            return ArchiveAnswer(FHours, FHourAt, errorRequest, true);
        default:
            return {Record(FProfile.current, ValuesAt(FProfile, FNow, false)).Frame(FAddress),
                    "RSP_UD current values " + Text(FNow)};
        }
    }

    void Dump(std::FILE *out) const override
    {
        std::fprintf(out, "{\"config\":\"%s\"}\n", ConfigHex().c_str());
        DumpRecord(out, 1, FNow, FProfile.current, ValuesAt(FProfile, FNow, false));
        for (const auto &[entries, data, errors, hourly] :
             {std::tuple(&FDays, 2, 4, false), std::tuple(&FHours, 3, 5, true)})
            for (const TArchiveEntry &entry : *entries) {
                if (entry.undated || entry.badDate)
                    continue;
                const TValues values = ValuesAt(FProfile, entry.stamp, hourly);
                DumpRecord(out, data, entry.stamp, FProfile.archive, values);
                DumpRecord(out, errors, entry.stamp, FProfile.errors, values);
            }
    }

private:
    static std::string Text(const QDateTime &t) { return t.toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString(); }

    TTelegram NewTelegram() { return TTelegram(FIdentity, ++FAccess); }

    TTelegram Record(const std::vector<std::string_view> &columns, const TValues &values)
    {
        TTelegram telegram = NewTelegram();
        for (const std::string_view column : columns)
            WriteRecord(telegram, Code(column), values.at(column));
        return telegram;
    }

    // An answer without a date: the date record holds 0.
    TTelegram Undated()
    {
        TTelegram telegram = NewTelegram();
        WriteRecord(telegram, Code("DT"), TValue{0});
        return telegram;
    }

    TModelAnswer ArchiveAnswer(const std::vector<TArchiveEntry> &entries, std::size_t &at, bool errorRequest,
                               bool hourly)
    {
        const std::string kind = std::string(hourly ? "hourly " : "daily ") + (errorRequest ? "errors" : "record");
        // The frame-count bit toggles from an error request (set) to a data
        // request (clear) for the next record; a request that repeats the
        // bit of the one before asks for the same record again.
        if (!errorRequest && FLastWasError)
            ++at;
        FLastWasError = errorRequest;
        const std::size_t index = at;
        if (index >= entries.size())
            return {Undated().Frame(FAddress), "RSP_UD end of archive, undated"};
        const TArchiveEntry &entry = entries[index];
        if (entry.undated)
            return {Undated().Frame(FAddress), "RSP_UD " + kind + ", undated"};
        TValues values = ValuesAt(FProfile, entry.stamp, hourly);
        std::string meaning = "RSP_UD " + kind + " " + Text(entry.stamp);
        if (entry.badDate) {
            values["DT"] = {TypeF(entry.stamp.date().year(), 2, 30, 0, 0)};
            meaning += " sent as 30.02";
        }
        return {Record(errorRequest ? FProfile.errors : FProfile.archive, values).Frame(FAddress), meaning};
    }

    // The 140-byte block; offsets as the calculator lays them out.
    std::array<std::uint8_t, kConfigSize> ConfigBlock() const
    {
        std::array<std::uint8_t, kConfigSize> block{};
        TBlockWriter w(block);
        w.U32(FIdentity.serial).U32(4700 + FAddress);                          // CNumber, aNumber
        w.U8(FProfile.modif1).U8(FProfile.alg1).U8(FProfile.modif2).U8(FProfile.alg2);      // executions, algorithms
        w.U8(0).U8(0).U8(0).U8(0);
        w.U8(FProfile.dsar).U8(FProfile.tsar).U8(FProfile.ssar).U8(FProfile.fsar);          // sensors installed
        for (std::uint8_t sensor : {2, 2, 2, 2, 0, 0})                          // TGRAD1: Pt100 ...
            w.U8(sensor);
        for (std::uint16_t unit : {0x0000, 0x0000, 0x0100, 0x0000, 0x0000})    // VCongInfo: q3 is mass
            w.U16(unit);
        for (float pulses : {100.0f, 100.0f, 250.0f, 10.0f, 10.0f})            // DIMP, pulses per m³
            w.F32(pulses);
        for (float qmax : {12.0f, 12.0f, 6.0f, 3.0f, 3.0f})                     // QMAX, m³/h
            w.F32(qmax);
        for (float qmin : {0.12f, 0.12f, 0.06f, 0.03f, 0.03f})                  // QMIN
            w.F32(qmin);
        w.U16(500).U16(300).U16(300);                                           // KTEMP, T1_T2min, T3_T4min
        for (std::uint8_t range : {1, 1, 1, 1, 1, 0})                           // SIRIB2: 4-20 mA
            w.U8(range);
        for (int i = 0; i < 6; ++i)                                             // SMAX, 0.1 kPa
            w.U16(16000);
        for (int i = 0; i < 6; ++i)                                             // SENT
            w.U16(6000);
        w.U8(FAddress).U8(5).U8(3).U8(1);                                       // MBusAddr, SpeedL, SpeedO, OnNumber
        w.U8(FProfile.dimUnits).U8(FProfile.version).U8(14).U8(1);                    // DimUnits, Ver1, Ver2, PKALBA
        return block;
    }

    std::string ConfigHex() const
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (const std::uint8_t byte : ConfigBlock())
            text += {digits[byte >> 4], digits[byte & 0x0F]};
        return text;
    }

    TTelegram Config()
    {
        TTelegram telegram = NewTelegram();
        const std::uint8_t lead[] = {kManufacturerData, kConfigFormat};
        telegram.Raw(lead);
        telegram.Raw(ConfigBlock());
        return telegram;
    }

    static void DumpRecord(std::FILE *out, int table, const QDateTime &t, const std::vector<std::string_view> &columns,
                           const TValues &values)
    {
        std::string line = "{\"table\":" + std::to_string(table) + ",\"date\":\""
                         + t.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString() + "\"";
        for (const std::string_view column : columns) {
            if (column == "DT")
                continue;
            const TValue &value = values.at(column);
            char number[32];
            const char *end = Code(column).dataField == 5
                                  ? std::to_chars(number, number + sizeof number, value.real).ptr
                                  : std::to_chars(number, number + sizeof number, value.integer).ptr;
            line += ",\"" + std::string(column) + "\":" + std::string(number, std::size_t(end - number));
        }
        std::fprintf(out, "%s}\n", line.c_str());
    }

    const TModelProfile &FProfile;
    std::uint8_t FAddress;
    QDateTime FNow;
    TDeviceIdentity FIdentity;
    std::vector<TArchiveEntry> FDays;
    std::vector<TArchiveEntry> FHours;
    std::uint8_t FSelected = kSelectCurrent;
    std::size_t FDayAt = 0;
    std::size_t FHourAt = 0;
    bool FLastWasError = false;
    std::uint8_t FAccess = 0;
};

} // namespace

std::unique_ptr<TMeterModel> MakeGlt2Meter(const TSimOptions &options)
{
    return std::make_unique<TGlt2Meter>(options);
}
