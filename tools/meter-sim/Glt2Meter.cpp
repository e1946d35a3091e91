// A GLT-2 or ZMV-1 heat calculator: a configuration block, current values
// and daily and hourly archives, each record with its error record.

#include "Glt2Archive.h"
#include "Glt2Values.h"
#include "MeterModel.h"
#include "SimOptions.h"
#include "Telegram.h"

#include <QDateTime>

#include <array>
#include <bit>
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
            return {Record(FProfile.current, ValuesAt(FNow, false, FProfile.outdoorSensor)).Frame(FAddress),
                    "RSP_UD current values " + DeviceText(FNow)};
        }
    }

    void Dump(std::FILE *out) const override
    {
        std::fprintf(out, "{\"config\":\"%s\"}\n", ConfigHex().c_str());
        DumpRecord(out, 1, FNow, FProfile.current, ValuesAt(FNow, false, FProfile.outdoorSensor));
        for (const auto &[entries, data, errors, hourly] :
             {std::tuple(&FDays, 2, 4, false), std::tuple(&FHours, 3, 5, true)})
            for (const TArchiveEntry &entry : *entries) {
                if (entry.undated || entry.badDate)
                    continue;
                const TValues values = ValuesAt(entry.stamp, hourly, FProfile.outdoorSensor);
                DumpRecord(out, data, entry.stamp, FProfile.archive, values);
                DumpRecord(out, errors, entry.stamp, FProfile.errors, values);
            }
    }

private:
    TTelegram NewTelegram() { return TTelegram(FIdentity, ++FAccess); }

    TTelegram Record(const std::vector<std::string_view> &columns, const TValues &values)
    {
        TTelegram telegram = NewTelegram();
        for (const std::string_view column : columns)
            WriteRecord(telegram, Glt2Code(column), values.at(column));
        return telegram;
    }

    // An answer without a date: the date record holds 0.
    TTelegram Undated()
    {
        TTelegram telegram = NewTelegram();
        WriteRecord(telegram, Glt2Code("DT"), TValue{0});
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
            return {Undated().Frame(FAddress), "RSP_UD end of archive, undated", true};
        const TArchiveEntry &entry = entries[index];
        if (entry.undated)
            return {Undated().Frame(FAddress), "RSP_UD " + kind + ", undated"};
        TValues values = ValuesAt(entry.stamp, hourly, FProfile.outdoorSensor);
        std::string meaning = "RSP_UD " + kind + " " + DeviceText(entry.stamp);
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
