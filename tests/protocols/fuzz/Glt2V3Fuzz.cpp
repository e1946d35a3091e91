// libFuzzer target of the GLT-2 V3 record decoders: each input is taken as
// an answer of the device, checked as a new device's answer is, and its
// block decoded as each record kind and as the configuration. A decode
// either fills the record with counters inside their bits or refuses a
// short block; a date is valid or invalid; nothing else may happen.

#include "protocols/glt2v3/Glt2V3Record.h"
#include "protocols/glt2v3/Glt3Config.h"

#include <algorithm>
#include <cstring>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

constexpr std::uint64_t kEnergyLimit = std::uint64_t(1) << 49;
constexpr std::uint64_t kVolumeLimit = std::uint64_t(1) << 46;

template <typename TRecord>
void Decode(std::span<const std::uint8_t> block, TRecord &record)
{
    Check(DecodeBlock(block, record) == (block.size() >= std::size_t(TRecord::kSize)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::span<const std::uint8_t> answer(bytes, size);
    Glt2V3ChecksumHolds(answer);
    // The data block starts at byte 19 and ends before checksum and stop.
    const std::span<const std::uint8_t> block = size >= 21 ? answer.subspan(19, size - 21) : answer.first(0);

    TGLT2V3xx current;
    Decode(block, current.First);
    Decode(block, current.Second);
    for (const auto field : kCurEnergies)
        Check(current.First.*field < kEnergyLimit);
    for (const auto field : kCurVolumes)
        Check(current.First.*field < kVolumeLimit);
    TGLT2V3xxCurFirst &t = current.First;
    for (std::uint8_t *part : {&t.Sec, &t.Min, &t.Hour, &t.Day, &t.Month, &t.Year})
        *part = BcdToBinary(*part);
    if (const QDateTime date = CurrentDate(t); date.isValid())
        Check(t.Year <= 99 && t.Month >= 1 && t.Month <= 12 && t.Hour <= 23 && date.date().year() >= 2000);

    TGLT2V3xxLoop entry;
    Decode(block, entry.First);
    Decode(block, entry.Second);
    for (const auto field : kLoopEnergies)
        Check(entry.Second.*field < kEnergyLimit);
    for (const auto field : kLoopVolumes)
        Check(entry.Second.*field < kVolumeLimit);
    Check(ArchiveDate(entry.Second.DT).isValid());

    TGLT3Config config;
    std::copy_n(answer.begin(), std::min<std::size_t>(size, TGLT3Config::kSize), config.Raw.begin());
    for (const TGLT3ConfigField &field : Glt3ConfigFields())
        Check(field.size == 4 || config.Field(field.name) < (1u << (8 * field.size)));
    config.NewFirmware();
    return 0;
}
