// A GLT-2K heat calculator: current values and daily and hourly archives,
// without a configuration telegram and without error telegrams. It counts
// its energies in Gcal or in GJ and says which in the medium byte of every
// telegram (05 Gcal, 04 GJ): Gcal travel under energy VIFs in Wh, as no VIF
// names them, GJ under their own VIFs in J.

#include "Glt2Archive.h"
#include "Glt2Values.h"
#include "MeterModel.h"
#include "SimOptions.h"
#include "Telegram.h"

#include <QDateTime>

namespace {

constexpr std::uint8_t kSelectCurrent = 16;
constexpr std::uint8_t kSelectDays = 19;
constexpr std::uint8_t kSelectHours = 20;

constexpr std::uint16_t kModelCode = 0x0005;
constexpr std::uint32_t kSerial = 50123456;
constexpr std::uint8_t kVersion = 0x05;

// What each unit sends: its medium byte and the VIFs of E1, E2 and E3.
struct TUnitCodes {
    const char *name;
    std::uint8_t medium;
    std::uint8_t vif[3];
};
constexpr TUnitCodes kGcal = {"gcal", 0x05, {0x07, 0x06, 0x05}};   // 0.01, 0.001, 0.0001 Gcal
constexpr TUnitCodes kGJ = {"gj", 0x04, {0x0F, 0x0E, 0x0D}};       // 10 MJ, 1 MJ, 100 kJ

const std::vector<std::string_view> kCurrent = {
    "DT", "E1", "E2", "E3", "V1", "V2", "SUBV2", "V3", "V4", "V5", "P1", "P2", "P3", "Q1", "Q2", "Q3", "Q4", "Q5",
    "T1", "T2", "T3", "T4", "T5", "ERROR1", "ERROR2", "ERROR3", "TON", "TRUN", "TRUN1"};
const std::vector<std::string_view> kArchive = {
    "DT", "E1", "E2", "E3", "V1", "V2", "SUBV2", "V3", "V4", "V5", "T1", "T2", "T3", "T4", "T5",
    "TON", "TRUN", "TRUN1", "TRUN2", "TSUM1", "TSUM2"};

class TGlt2KMeter : public TMeterModel {
public:
    explicit TGlt2KMeter(const TSimOptions &options)
        : FUnit(options.energyUnit == TEnergyUnit::GJ ? kGJ : kGcal), FAddress(std::uint8_t(options.address)),
          FNow(options.now), FDays(BuildArchive(TArchiveKind::Day, options.days, options.now, options.quirks)),
          FHours(BuildArchive(TArchiveKind::Hour, options.hours, options.now, options.quirks))
    {
        FIdentity.serial = options.serial.value_or(kSerial) + options.serialOffset;
        FIdentity.manufacturer = ManufacturerCode("NVR");
        FIdentity.version = kVersion;
        FIdentity.medium = FUnit.medium;
    }

    std::uint16_t ModelCode() const override { return kModelCode; }

    // It knows no other selector: the selection stays as it was.
    void Select(std::uint8_t selector) override
    {
        if (selector == kSelectCurrent || selector == kSelectDays || selector == kSelectHours)
            FSelected = selector;
        FAt = 0;
    }

    TModelAnswer Answer(bool errorRequest) override
    {
        if (errorRequest)
            return {{}, "no error telegrams"};
        switch (FSelected) {
        case kSelectDays: return ArchiveAnswer(FDays, false);
        case kSelectHours: return ArchiveAnswer(FHours, true);
        default:
            return {Record(kCurrent, ValuesAt(FNow, false, true)).Frame(FAddress),
                    "RSP_UD current values " + DeviceText(FNow)};
        }
    }

    void Dump(std::FILE *out) const override
    {
        std::fprintf(out, "{\"serial\":%u,\"unit\":\"%s\",\"medium\":%u}\n", FIdentity.serial, FUnit.name,
                     unsigned(FUnit.medium));
        DumpRecord(out, 1, FNow, kCurrent, ValuesAt(FNow, false, true));
        for (const auto &[entries, table, hourly] : {std::tuple(&FDays, 2, false), std::tuple(&FHours, 3, true)})
            for (const TArchiveEntry &entry : *entries)
                if (!entry.undated && !entry.badDate)
                    DumpRecord(out, table, entry.stamp, kArchive, ValuesAt(entry.stamp, hourly, true));
    }

private:
    // The energies under the VIFs of the unit; the rest as a GLT-2 sends them.
    TFieldCode Code(std::string_view column) const
    {
        static constexpr std::string_view energies[] = {"E1", "E2", "E3"};
        for (unsigned i = 0; i < 3; ++i)
            if (column == energies[i])
                return {column, 4, i, {FUnit.vif[i]}, 1};
        return Glt2Code(column);
    }

    TTelegram Record(const std::vector<std::string_view> &columns, const TValues &values)
    {
        TTelegram telegram(FIdentity, ++FAccess);
        for (const std::string_view column : columns)
            WriteRecord(telegram, Code(column), values.at(column));
        return telegram;
    }

    // An answer whose date record holds 0.
    TModelAnswer Undated(const std::string &what)
    {
        TTelegram telegram(FIdentity, ++FAccess);
        WriteRecord(telegram, Glt2Code("DT"), TValue{0});
        return {telegram.Frame(FAddress), "RSP_UD " + what + ", undated"};
    }

    // Every data request moves one record back; past the oldest the archive
    // starts again at the newest, as the calculator's ring of records does.
    TModelAnswer ArchiveAnswer(const std::vector<TArchiveEntry> &entries, bool hourly)
    {
        const std::string kind = hourly ? "hourly record" : "daily record";
        if (entries.empty())
            return Undated("empty archive");
        const TArchiveEntry &entry = entries[FAt++ % entries.size()];
        if (entry.undated)
            return Undated(kind);
        TValues values = ValuesAt(entry.stamp, hourly, true);
        std::string meaning = "RSP_UD " + kind + " " + DeviceText(entry.stamp);
        if (entry.badDate) {
            values["DT"] = {TypeF(entry.stamp.date().year(), 2, 30, 0, 0)};
            meaning += " sent as 30.02";
        }
        return {Record(kArchive, values).Frame(FAddress), meaning};
    }

    const TUnitCodes &FUnit;
    std::uint8_t FAddress;
    QDateTime FNow;
    TDeviceIdentity FIdentity;
    std::vector<TArchiveEntry> FDays;
    std::vector<TArchiveEntry> FHours;
    std::uint8_t FSelected = kSelectCurrent;
    std::size_t FAt = 0;
    std::uint8_t FAccess = 0;
};

} // namespace

std::unique_ptr<TMeterModel> MakeGlt2KMeter(const TSimOptions &options)
{
    return std::make_unique<TGlt2KMeter>(options);
}
