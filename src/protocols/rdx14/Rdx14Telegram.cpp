/*
 * Converts the RDX-14 settings between M-Bus data records and TRDX14ConfigData, using the
 * Rdx14Settings table. InStoredOrder expands that table into (setting, circuit) pairs sorted by
 * their offset in the stored form, and every operation here walks those pairs. Decoding matches
 * each incoming record to the first pair whose DIF, DIFE, VIF and length fit. Encoding builds DIF,
 * optional DIFE, VIF and little-endian value bytes. Rdx14WriteRecords and Rdx14Mismatches compare
 * two configurations pair by pair.
 */
#include "protocols/rdx14/Rdx14Telegram.h"

#include "core/LogThread.h"
#include "mbus/MBusRecords.h"
#include "protocols/glt2/Glt2Decode.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t kDateVif = 0x6D;
constexpr std::uint8_t kCurveType0Vif = 0x59;
constexpr std::uint8_t kCurveType1Vif = 0x5D;
constexpr std::uint8_t kScheduleBits = 0x3F;

// A setting bound to one circuit. A shared setting is only ever placed with circuit 0, so its
// offset[0] and name[0] are the ones used.
struct TPlaced {
    const TRdx14Setting *setting;
    int circuit;
};

// Every setting of both circuits, in the order of the stored form.
std::vector<TPlaced> InStoredOrder()
{
    std::vector<TPlaced> placed;
    for (const TRdx14Setting &setting : Rdx14Settings())
        for (int circuit = 0; circuit < (setting.Shared() ? 1 : 2); ++circuit)
            placed.push_back({&setting, circuit});
    // This order decides which pair wins when several fit a record, and the order of the write
    // records and of the mismatch names.
    std::sort(placed.begin(), placed.end(), [](const TPlaced &a, const TPlaced &b) {
        return a.setting->offset[a.circuit] < b.setting->offset[b.circuit];
    });
    return placed;
}

int ValueSize(const TRdx14Setting &setting) { return setting.Kind() == TRdx14Setting::Temperature ? 2 : 1; }

// The number the controller keeps for a value: hundredths for a
// temperature (to the nearest, so that 40.3 stays 40.30), the low six bits
// of a schedule byte, the byte itself otherwise.
int WireValue(const TRdx14Setting &setting, double value)
{
    switch (setting.Kind()) {
    case TRdx14Setting::Temperature:
        // Rounding to the nearest keeps 40.3 (4029.999… after scaling) at 4030. Clamping keeps the
        // number inside the 16 bits it is sent in, so -400.5 becomes -32768.
        return int(std::clamp<long long>(std::llround(value * 100), INT16_MIN, INT16_MAX));
    // Kept signed, so -5 stays -5 here and goes out as the single byte 0xFB.
    case TRdx14Setting::Signed: return std::int8_t(value);
    case TRdx14Setting::Schedule: return std::uint8_t(value) & kScheduleBits;
    case TRdx14Setting::Byte: break;
    }
    return std::uint8_t(value);
}

bool VifFits(const TRdx14Setting &setting, std::uint8_t vif)
{
    // The curve placeholder accepts either curve VIF when reading, whatever grOTP currently holds.
    return setting.vif == kRdx14CurveVif ? vif == kCurveType0Vif || vif == kCurveType1Vif : vif == setting.vif;
}

bool Fits(const TDataRecord &record, const TRdx14Setting &setting, int circuit)
{
    const TDataInformationBlock &dib = record.drh.dib;
    // A setting without a DIFE matches only a record with no DIFE. Otherwise the record must carry
    // exactly one DIFE, equal to the setting's.
    const bool dife = setting.dife[circuit] == kRdx14NoDife ? dib.ndife == 0
                                                             : dib.ndife == 1 && dib.dife[0] == setting.dife[circuit];
    // The length check also stops a one-byte record from being read as a two-byte temperature.
    return dib.dif == setting.dif[circuit] && dife && VifFits(setting, record.drh.vib.vif)
        && record.data_len == ValueSize(setting);
}

double RecordValue(const TDataRecord &record, const TRdx14Setting &setting)
{
    switch (setting.Kind()) {
    // Bytes 0x9C 0xFF give int16 -100, so -1.00 degrees.
    case TRdx14Setting::Temperature: return std::int16_t(record.data[0] | record.data[1] << 8) / 100.0;
    case TRdx14Setting::Signed: return std::int8_t(record.data[0]);
    case TRdx14Setting::Schedule: return record.data[0] & kScheduleBits;
    case TRdx14Setting::Byte: break;
    }
    return record.data[0];
}

void DecodeDate(const TDataRecord &record, TRDX14ConfigData &config)
{
    // A date of any other length leaves DataT as it was.
    if (record.data_len != 4)
        return;
    const std::uint32_t value =
        record.data[0] | record.data[1] << 8 | record.data[2] << 16 | std::uint32_t(record.data[3]) << 24;
    try {
        // A date that does not exist is logged and skipped. DataT keeps its old value, and the
        // remaining records are still decoded.
        config.DataT = Rdx14ConfigDays(TypeFDate(value));
    } catch (const EGlt2Decode &e) {
        Log().AddAdministratorStr(QStringLiteral("RDX-14 settings date left out: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace

void DecodeRdx14Settings(const TDataVariable &answer, TRDX14ConfigData &config)
{
    // Built once per telegram, not once per record.
    const std::vector<TPlaced> placed = InStoredOrder();
    for (int i = 0; i < std::min<int>(answer.nrecords, kMBusMaxRecords); ++i) {
        const TDataRecord &record = answer.rec[i];
        // Date records are handled here and are never tried against the settings.
        if (record.drh.vib.vif == kDateVif) {
            DecodeDate(record, config);
            continue;
        }
        const auto found = std::find_if(placed.begin(), placed.end(),
                                        [&](const TPlaced &p) { return Fits(record, *p.setting, p.circuit); });
        // Fields that no record of this telegram carries keep their previous values in config.
        if (found != placed.end())
            SetSettingValue(config, *found->setting, found->circuit, RecordValue(record, *found->setting));
    }
}

TRdx14Record Rdx14SettingRecord(const TRDX14ConfigData &config, const TRdx14Setting &setting, int circuit)
{
    const int size = ValueSize(setting);
    // Layout: DIF, then the DIFE if the setting has one, then the VIF, then the value low byte
    // first. For example, 40.3 becomes 4030 = 0x0FBE, sent as 0xBE 0x0F.
    TRdx14Record record{setting.dif[circuit]};
    if (setting.dife[circuit] != kRdx14NoDife)
        record.push_back(std::uint8_t(setting.dife[circuit]));
    // A shared setting takes its curve type from circuit 1's grOTP, since it is placed with
    // circuit 0.
    const bool curveType1 = config.K[circuit].grOTP == 1;
    record.push_back(setting.vif != kRdx14CurveVif ? setting.vif : curveType1 ? kCurveType1Vif : kCurveType0Vif);
    const int value = WireValue(setting, SettingValue(config, setting, circuit));
    for (int i = 0; i < size; ++i)
        record.push_back(std::uint8_t(value >> (8 * i)));
    return record;
}

std::vector<TRdx14Record> Rdx14WriteRecords(const TRDX14ConfigData &device, const TRDX14ConfigData &work)
{
    std::vector<TRdx14Record> records;
    for (const TPlaced &p : InStoredOrder())
        if (SettingValue(work, *p.setting, p.circuit) != SettingValue(device, *p.setting, p.circuit))
            records.push_back(Rdx14SettingRecord(work, *p.setting, p.circuit));
    return records;
}

QStringList Rdx14Mismatches(const TRDX14ConfigData &written, const TRDX14ConfigData &readBack)
{
    QStringList names;
    for (const TPlaced &p : InStoredOrder())
        if (WireValue(*p.setting, SettingValue(written, *p.setting, p.circuit))
            != WireValue(*p.setting, SettingValue(readBack, *p.setting, p.circuit)))
            names << QLatin1String(p.setting->name[p.circuit]);
    return names;
}
