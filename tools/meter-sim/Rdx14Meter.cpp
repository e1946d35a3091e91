// An RDX-14 two-circuit heating controller: its settings in two telegrams,
// which a write changes, and its temperatures as current values and daily
// and hourly archives.

#include "Glt2Archive.h"
#include "MeterModel.h"
#include "Rdx14Settings.h"
#include "SimOptions.h"
#include "Telegram.h"

#include <QDateTime>

#include <cmath>

namespace {

// Plays a two-circuit controller whose answers depend on the last selector: its settings in two
// telegrams, current values computed from the simulated clock, or daily and hourly archive records
// stepped by the frame-count bit. Select resets the archive cursor. Values derives every
// temperature from the date and the settings, and both the telegrams and the --dump lines use it.
// A write changes the settings, and with them the settings telegrams and circuit 2's values in
// later answers. Any selector other than 22, 19 and 20 gets current values.
constexpr std::uint8_t kSelectConfig = 22;
constexpr std::uint8_t kSelectCurrent = 16;
constexpr std::uint8_t kSelectDays = 19;
constexpr std::uint8_t kSelectHours = 20;
constexpr std::uint16_t kModelCode = 0x0003;
constexpr std::uint32_t kSerial = 14012345;

// One value of a reading as it travels: DIF, its DIFE (0: none), VIF, value.
struct TReadingValue {
    const char *column;
    std::uint8_t dif;
    std::uint8_t dife;
    std::uint8_t vif;
    // Sent as its low bytes in two's complement: -1000 in two bytes goes out as 0x18 0xFC.
    int value;
};

// The DIF's low nibble is the byte count, written low byte first: 5500 with DIF 0x02 becomes 0x7C
// 0x15, and DIF 0x04 writes four bytes.
void PutRecord(std::vector<std::uint8_t> &bytes, std::uint8_t dif, std::uint8_t dife, std::uint8_t vif,
               std::uint32_t value)
{
    bytes.push_back(dif);
    if (dife)
        bytes.push_back(dife);
    bytes.push_back(vif);
    for (int i = 0; i < (dif & 0x0F); ++i)
        bytes.push_back(std::uint8_t(value >> (8 * i)));
}

// 1 in mid-January, -1 in mid-July.
double Season(const QDateTime &t) { return std::cos((t.date().dayOfYear() - 15) * 2 * M_PI / 365.0); }

class TRdx14Meter : public TMeterModel {
public:
    explicit TRdx14Meter(const TSimOptions &options)
        : FOptions(options), FAddress(std::uint8_t(options.address)),
          FDays(BuildArchive(TArchiveKind::Day, options.days, options.now, options.quirks)),
          FHours(BuildArchive(TArchiveKind::Hour, options.hours, options.now, options.quirks))
    {
        FIdentity.serial = options.serial.value_or(kSerial) + options.serialOffset;
        FIdentity.manufacturer = ManufacturerCode("NVR");
        FIdentity.version = 0x14;
        FIdentity.medium = 0x04;
    }

    std::uint16_t ModelCode() const override { return kModelCode; }

    // Clearing FLastFcb makes the next archive request answer the first entry, whatever its bit.
    void Select(std::uint8_t selector) override
    {
        FSelected = selector;
        FAt = 0;
        FLastFcb = -1;
    }

    // When set, the flag picks the second settings telegram; it also steps the archives, and
    // current values ignore it.
    TModelAnswer Answer(bool fcb) override
    {
        switch (FSelected) {
        case kSelectConfig: return SettingsTelegram(fcb ? 2 : 1);
        case kSelectDays: return ArchiveRecord(FDays, fcb, "daily");
        case kSelectHours: return ArchiveRecord(FHours, fcb, "hourly");
        default: return {Frame(Reading(FOptions.now, 1)), "RSP_UD current values " + Text(FOptions.now)};
        }
    }

    std::string Write(std::span<const std::uint8_t> records) override { return FSettings.Apply(records); }

    // Values come from the settings at dump time, so after a write they can differ from answers
    // sent before it.
    void Dump(std::FILE *out) const override
    {
        std::string settings;
        for (const TSimSetting &s : FSettings.All())
            settings += (settings.empty() ? "" : ",") + ("\"" + s.name + "\":" + std::to_string(s.value));
        std::fprintf(out, "{\"settings\":{%s}}\n", settings.c_str());
        DumpReading(out, 1, FOptions.now);
        for (const auto &[entries, table] : {std::pair(&FDays, 2), std::pair(&FHours, 3)})
            for (const TArchiveEntry &entry : *entries)
                if (!entry.undated)
                    DumpReading(out, table, entry.stamp);
    }

private:
    static std::string Text(const QDateTime &t) { return t.toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString(); }

    std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t> &records)
    {
        // Each frame, fault answers included, takes the next access number, wrapping from 255 to
        // 0.
        TTelegram telegram(FIdentity, ++FAccess);
        telegram.Raw(records);
        return telegram.Frame(FAddress);
    }

    // The values of a reading at t of table kind 1, 2 or 3: hundredths of
    // a degree, but for the archives' outdoor temperature (whole degrees,
    // one byte) and the daily return of circuit 1 (whole degrees). Circuit
    // 2 switched off measures nothing.
    std::vector<TReadingValue> Values(const QDateTime &t, int table) const
    {
        // On 15 January season is 1: outdoor is -1000 (-10.00 °C) and supply at 14:00 is 5500 +
        // 2000 + 140 = 7640; in mid-July outdoor is 2000.
        const double season = Season(t);
        const int outdoor = int(std::lround(500 - 1500 * season));
        const int supply = int(std::lround(5500 + 2000 * season)) + t.time().hour() * 10;
        // Only table kind 1 sends T1 in hundredths; the others send one byte of whole degrees (-10
        // as 0xF6). Only kind 2 sends T3 as one byte.
        std::vector<TReadingValue> values = {
            table == 1 ? TReadingValue{"T1", 0x02, 0, 0x65, outdoor} : TReadingValue{"T1", 0x01, 0, 0x67, outdoor / 100},
            {"T2", 0x02, 0, 0x59, supply},
            table == 2 ? TReadingValue{"T3", 0x01, 0, 0x5F, (supply - 1500) / 100} : TReadingValue{"T3", 0x02, 0, 0x5D, supply - 1500},
            {"V1", 0x42, 0, 0x59, supply + 150},
        };
        // Unknown names read 0, so circuit 2 appears only while fKontur2 is nonzero (default 2);
        // with the default sn2OTP2 of 6500, T4 is 6380.
        if (FSettings.Value("fKontur2") != 0) {
            values.push_back({"T4", 0x82, 0x40, 0x59, FSettings.Value("sn2OTP2") - 120});
            values.push_back({"T5", 0x82, 0x40, 0x5D, 4350});
            values.push_back({"V2", 0xC2, 0x40, 0x59, FSettings.Value("sn2OTP2")});
        }
        return values;
    }

    std::vector<std::uint8_t> Reading(const QDateTime &t, int table) const
    {
        std::vector<std::uint8_t> records;
        // An invalid t, as for a missing archive record, sends 0 as the date; the values still
        // follow.
        PutRecord(records, 0x04, 0, 0x6D, t.isValid() ? TypeF(t) : 0);
        for (const TReadingValue &v : Values(t, table))
            PutRecord(records, v.dif, v.dife, v.vif, std::uint32_t(v.value));
        return records;
    }

    void DumpReading(std::FILE *out, int table, const QDateTime &t) const
    {
        std::string line = "{\"table\":" + std::to_string(table) + ",\"date\":\""
                         + t.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString() + "\"";
        for (const TReadingValue &v : Values(t, table))
            line += ",\"" + std::string(v.column) + "\":" + std::to_string(v.value);
        std::fprintf(out, "%s}\n", line.c_str());
    }

    // The first telegram carries the clock, circuit 1 and the archive
    // interval; the second circuit 2.
    TModelAnswer SettingsTelegram(int circuit)
    {
        std::vector<std::uint8_t> records;
        if (circuit == 1)
            PutRecord(records, 0x04, 0, 0x6D, TypeF(FOptions.now));
        const std::vector<std::uint8_t> settings = FSettings.Records(circuit);
        records.insert(records.end(), settings.begin(), settings.end());
        std::string meaning = "RSP_UD settings of circuit " + std::to_string(circuit);
        ++FSettingsSent;
        // A fault with n 0 hits every telegram, otherwise only the n-th of either circuit. Short
        // drops the last value byte and lets later faults apply. Any other kind spoils the
        // checksum byte before the stop byte and returns, skipping the rest.
        for (const TSettingsFault &fault : FOptions.settingsFaults) {
            if (fault.n != 0 && fault.n != FSettingsSent)
                continue;
            if (fault.kind == TSettingsFault::Short) {
                records.pop_back();
                meaning += " [fault: last record cut short]";
                continue;
            }
            std::vector<std::uint8_t> frame = Frame(records);
            frame[frame.size() - 2] ^= 0xFF;
            return {frame, meaning + " [fault: wrong checksum]"};
        }
        return {Frame(records), meaning};
    }

    // A request whose frame-count bit differs from the one before moves one
    // record back; a repeated request is answered with the same record.
    TModelAnswer ArchiveRecord(const std::vector<TArchiveEntry> &entries, bool fcb, const std::string &kind)
    {
        // After Select, requests with bits 1, 0, 0, 1 answer entries 0, 1, 1, 2.
        if (FLastFcb >= 0 && int(fcb) != FLastFcb)
            ++FAt;
        FLastFcb = int(fcb);
        // Past the end, FAt keeps growing with each toggle, and each answer has a zero date and
        // table kind 0 values.
        if (FAt >= entries.size() || entries[FAt].undated)
            return {Frame(Reading({}, 0)), "RSP_UD " + kind + ": no record (undated)"};
        const QDateTime &stamp = entries[FAt].stamp;
        return {Frame(Reading(stamp, kind == "daily" ? 2 : 3)), "RSP_UD " + kind + " record " + Text(stamp)};
    }

    const TSimOptions &FOptions;
    std::uint8_t FAddress;
    TDeviceIdentity FIdentity;
    TSimSettings FSettings;
    std::vector<TArchiveEntry> FDays;
    std::vector<TArchiveEntry> FHours;
    std::uint8_t FSelected = kSelectCurrent;
    std::size_t FAt = 0;
    int FLastFcb = -1;
    int FSettingsSent = 0;
    std::uint8_t FAccess = 0;
};

} // namespace

std::unique_ptr<TMeterModel> MakeRdx14Meter(const TSimOptions &options)
{
    return std::make_unique<TRdx14Meter>(options);
}
