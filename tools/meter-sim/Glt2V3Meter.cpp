// A GLT-2 V3 or ZMV-1 v2 heat calculator: fixed binary blocks of its
// configuration, current values and daily and hourly archive entries, each
// split over two telegrams (REQ_UD2 with the frame-count bit clear, then set).

#include "Glt2Archive.h"
#include "MeterModel.h"
#include "SimOptions.h"
#include "Telegram.h"

#include <QDateTime>

#include <bit>
#include <cmath>

namespace {

constexpr std::uint8_t kSelectConfig = 22;
constexpr std::uint8_t kSelectCurrent = 16;
constexpr std::uint8_t kSelectDays = 19;
constexpr std::uint8_t kSelectHours = 20;

constexpr std::uint32_t kArchiveEnd = 0xFFFFFFFF;
// Every firmware sends the 186 named bytes of the configuration's second
// part (188 with its spare bytes): the program asks for them before it knows
// the firmware. Old firmware sends 114 of the 120 bytes of the first part
// and one byte more than the 164 of an entry's first block.
constexpr std::size_t kConfigSecondSent = 186;
constexpr std::size_t kOldConfigFirst = 114;
constexpr std::size_t kOldEntryFirst = 165;

// Little-endian block writer.
class TBlock {
public:
    TBlock &U8(unsigned value) { FBytes.push_back(std::uint8_t(value)); return *this; }
    TBlock &U16(unsigned value) { return U8(value & 0xFF).U8(value >> 8 & 0xFF); }
    TBlock &U32(unsigned value) { return U16(value & 0xFFFF).U16(value >> 16); }
    TBlock &U64(std::uint64_t value) { return U32(std::uint32_t(value)).U32(std::uint32_t(value >> 32)); }
    TBlock &F32(float value) { return U32(std::bit_cast<std::uint32_t>(value)); }
    TBlock &Repeat(int count, unsigned value, TBlock &(TBlock::*write)(unsigned))
    {
        for (int i = 0; i < count; ++i)
            (this->*write)(value);
        return *this;
    }
    std::vector<std::uint8_t> Bytes(std::size_t size) const
    {
        std::vector<std::uint8_t> bytes = FBytes;
        bytes.resize(size);
        return bytes;
    }
    std::size_t Size() const { return FBytes.size(); }

private:
    std::vector<std::uint8_t> FBytes;
};

struct TV3Profile {
    std::uint16_t modelCode;
    std::uint32_t serial;
    std::uint8_t system1, system2;
};

const TV3Profile kGlt2V3 = {0x0007, 30123456, 4, 1};
const TV3Profile kZmv1V2 = {0x0008, 81020304, 0, 0};

std::uint8_t Bcd(int value) { return std::uint8_t((value / 10) << 4 | value % 10); }

// Counters rise with the hours since the start of 2020, so an entry's
// values follow from its time alone.
struct TCounters {
    explicit TCounters(const QDateTime &t)
        : hours(double(DeviceTime(QDate(2020, 1, 1), QTime(0, 0)).secsTo(t)) / 3600.0),
          season(std::cos((t.date().dayOfYear() - 15) * 2 * M_PI / 365.0))
    {}
    std::uint64_t At(std::uint64_t start, double perHour) const { return start + std::uint64_t(perHour * hours); }
    double hours;
    double season;   // 1 in mid-January, -1 in mid-July
};

class TGlt2V3Meter : public TMeterModel {
public:
    explicit TGlt2V3Meter(const TSimOptions &options)
        : FProfile(options.model == TModelKind::Zmv1V2 ? kZmv1V2 : kGlt2V3), FOptions(options),
          FAddress(std::uint8_t(options.address)),
          FDays(BuildArchive(TArchiveKind::Day, options.days, options.now, options.quirks)),
          FHours(BuildArchive(TArchiveKind::Hour, options.hours, options.now, options.quirks))
    {
        FIdentity.serial = options.serial.value_or(FProfile.serial) + options.serialOffset;
        FIdentity.manufacturer = ManufacturerCode("NVR");
        FIdentity.version = options.newFirmware ? 0x37 : 0x34;
        FIdentity.medium = 0x04;
    }

    std::uint16_t ModelCode() const override { return FProfile.modelCode; }

    void Select(std::uint8_t selector) override
    {
        if (selector == kSelectConfig || selector == kSelectCurrent || selector == kSelectDays
            || selector == kSelectHours)
            FSelected = selector;
        FAt = 0;
        FLastWasSecond = false;
    }

    TModelAnswer Answer(bool second) override
    {
        if (second && FOptions.noSecond)
            return {{}, "no second telegram"};
        switch (FSelected) {
        case kSelectConfig:
            return second ? TModelAnswer{Frame({0x0F, 0x01}, ConfigFirst()), "RSP_UD configuration, first part"}
                          : TModelAnswer{Frame({0x0F, 0x01}, ConfigSecond()), "RSP_UD configuration, second part"};
        case kSelectDays:
            return Entry(FDays, second, false);
        case kSelectHours:
            return Entry(FHours, second, true);
        default:
            return second ? TModelAnswer{Frame({}, CurrentSecond()), "RSP_UD current values, second block"}
                          : TModelAnswer{Frame({}, CurrentFirst()), "RSP_UD current values " + Text(FOptions.now)};
        }
    }

    void Dump(std::FILE *out) const override
    {
        std::fprintf(out, "{\"DeviceNumber\":%u}\n", FIdentity.serial);
        DumpCounters(out, 1, FOptions.now);
        for (const auto &[entries, table] : {std::pair(&FDays, 2), std::pair(&FHours, 3)})
            for (const TArchiveEntry &entry : *entries)
                if (!entry.undated)
                    DumpCounters(out, table, entry.stamp);
    }

private:
    static std::string Text(const QDateTime &t) { return t.toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString(); }

    std::vector<std::uint8_t> Frame(std::vector<std::uint8_t> lead, const std::vector<std::uint8_t> &block)
    {
        TTelegram telegram(FIdentity, ++FAccess);
        lead.insert(lead.end(), block.begin(), block.end());
        telegram.Raw(lead);
        return telegram.Frame(FAddress);
    }

    // Energies in kWh, volumes and masses in 10 l and 10 kg.
    static void Counters(TBlock &b, const TCounters &c)
    {
        b.U64(c.At(500000, 3.7)).U64(c.At(200000, 1.1)).U64(c.At(1800000, 17.3)).U64(c.At(90000, 0.5)).U64(0);
        const double rates[] = {412, 401, 96, 94, 2, 1};
        for (const double rate : rates)
            b.U64(c.At(3000000, rate));
        b.U64(0).U64(0);
        for (const double rate : rates)
            b.U64(c.At(2900000, rate * 0.98));
        b.U64(0).U64(0);
    }

    static float Supply(const TCounters &c) { return float(70 + 20 * c.season); }

    std::vector<std::uint8_t> CurrentFirst() const
    {
        const QDateTime &t = FOptions.now;
        TBlock b;
        for (const int part : {t.time().second(), t.time().minute(), t.time().hour(), t.date().day(),
                               t.date().month(), t.date().year() - 2000})
            b.U8(Bcd(part));
        Counters(b, TCounters(t));
        for (int i = 0; i < 12; ++i)   // flows in 0.1 m3/h and 0.1 t/h
            b.U32(i < 4 ? 41 - i : 0);
        return b.Bytes(222);
    }

    std::vector<std::uint8_t> CurrentSecond() const
    {
        const TCounters c(FOptions.now);
        TBlock b;
        b.F32(Supply(c)).F32(45.5f).F32(60).F32(40).F32(float(-5 * c.season)).F32(0).F32(0);
        b.F32(0.6f).F32(0.4f).F32(0.55f).F32(0.38f).F32(0).F32(0).F32(0);
        b.Repeat(51, 0, &TBlock::U16);
        return b.Bytes(158);
    }

    std::vector<std::uint8_t> EntryFirst(const QDateTime &t, bool hourly) const
    {
        const TCounters c(t);
        TBlock b;
        b.F32(Supply(c)).F32(45.25f).F32(60).F32(40).F32(float(-5 * c.season)).F32(0).F32(0);
        b.F32(6).F32(4).F32(5.5f).F32(3.8f).F32(0).F32(0).F32(0);   // 0.1 MPa
        b.Repeat(51, 0, &TBlock::U16);
        b.U16(hourly ? 0 : t.date().dayOfYear() % 3).U16(0).U8(0).U8(0);
        return b.Bytes(FOptions.newFirmware ? 164 : kOldEntryFirst);
    }

    std::vector<std::uint8_t> EntrySecond(const QDateTime &t, std::uint32_t dt) const
    {
        const TCounters c(t);
        TBlock b;
        Counters(b, c);
        b.U32(dt).U32(std::uint32_t(c.hours * 3600)).U32(std::uint32_t(c.hours * 3590)).U32(0).U32(60).U32(0).U32(0);
        return b.Bytes(196);
    }

    TModelAnswer Entry(const std::vector<TArchiveEntry> &entries, bool second, bool hourly)
    {
        // A first telegram after a second one moves one entry back; a
        // repeated request gets the same block again.
        if (!second && FLastWasSecond)
            ++FAt;
        FLastWasSecond = second;
        const std::string kind = hourly ? "hourly entry" : "daily entry";
        if (FAt >= entries.size())
            return {Frame({}, second ? EntrySecond(FOptions.now, kArchiveEnd) : EntryFirst(FOptions.now, hourly)),
                    "RSP_UD end of archive"};
        const TArchiveEntry &entry = entries[FAt];
        if (!second)
            return {Frame({}, EntryFirst(entry.stamp, hourly)), "RSP_UD " + kind + " " + Text(entry.stamp) + ", first block"};
        // Counted in days and seconds of the day, as the calculator's clock
        // knows no change of time.
        const std::uint32_t dt = entry.undated ? 0
                               : std::uint32_t(QDate(2000, 3, 1).daysTo(entry.stamp.date()) * 86400
                                               + QTime(0, 0).secsTo(entry.stamp.time()));
        return {Frame({}, EntrySecond(entry.stamp, dt)), "RSP_UD " + kind + " " + Text(entry.stamp) + ", second block"};
    }

    std::vector<std::uint8_t> ConfigFirst() const
    {
        TBlock b;
        b.Repeat(64, 1, &TBlock::U8);
        for (const unsigned t : {7000, 4500, 6000, 4000, 0, 0, 0})   // contract temperatures, 0.01 C
            b.U16(t);
        b.Repeat(7, 60, &TBlock::U16).U16(2000);                       // contract pressures; T7Const
        b.U8(1).U8(0).U8(1).U8(0).U8(0).U8(0);                        // MWh, kPa, control, M-Bus, water
        b.U16(10000).U16(16000).U16(50000).U16(8000);                // calibration
        b.U8(1).U8(3).U8(1).U8(2).U8(0).U8(0);                        // filter, UART4 9600, reverse channels
        for (const unsigned dn : {32, 32, 25, 25, 20, 20})
            b.U8(dn);
        return b.Bytes(FOptions.newFirmware ? 120 : kOldConfigFirst);
    }

    std::vector<std::uint8_t> ConfigSecond() const
    {
        TBlock b;
        b.U32(FIdentity.serial).U32(4700 + FAddress);
        b.Repeat(6, 12000, &TBlock::U32).Repeat(6, 120, &TBlock::U32);  // V1MaxRate .., V1MinRate ..
        b.U32(850000).U32(250000).U32(0);                              // PactE1, PactE2, PactE4
        for (int i = 0; i < 6; ++i)
            b.U32(i < 2 ? 41000 : 0);                                  // PactV, 0.001 m3
        b.U32(0);                                                      // BlockDate
        b.U8(3).U8(FAddress).U8(FProfile.system1).U8(0).U8(FProfile.system2).U8(1);
        b.U8(0x3F).U8(0x7F).U8(0x0F).U8(0);                            // VMode, TMode, PMode, UART4Protokol
        b.Repeat(6, 100, &TBlock::U16);                                // ImpulseV
        b.Repeat(6, 0, &TBlock::U8).Repeat(7, 1, &TBlock::U8);        // V units, sensor types
        b.U8(3);                                                       // MainCode1
        b.U16(300).U16(300).U16(300).U16(1200).U16(1200);
        b.Repeat(7, 2, &TBlock::U8);
        b.U8(FOptions.newFirmware ? 7 : 4);                            // MainCode2: 3.7 or 3.4
        b.Repeat(7, 1600, &TBlock::U16).Repeat(7, 0, &TBlock::U16);
        b.U16(0).U16(400).U16(500).U16(2000);
        return b.Bytes(kConfigSecondSent);
    }

    static void DumpCounters(std::FILE *out, int table, const QDateTime &t)
    {
        const TCounters c(t);
        std::fprintf(out, "{\"table\":%d,\"date\":\"%s\",\"E1\":%llu,\"V1\":%llu}\n", table,
                     t.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString().c_str(),
                     static_cast<unsigned long long>(c.At(500000, 3.7)),
                     static_cast<unsigned long long>(c.At(3000000, 412)));
    }

    const TV3Profile &FProfile;
    const TSimOptions &FOptions;
    std::uint8_t FAddress;
    TDeviceIdentity FIdentity;
    std::vector<TArchiveEntry> FDays;
    std::vector<TArchiveEntry> FHours;
    std::uint8_t FSelected = kSelectCurrent;
    std::size_t FAt = 0;
    bool FLastWasSecond = false;
    std::uint8_t FAccess = 0;
};

} // namespace

std::unique_ptr<TMeterModel> MakeGlt2V3Meter(const TSimOptions &options)
{
    return std::make_unique<TGlt2V3Meter>(options);
}
