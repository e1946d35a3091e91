#include "protocols/glt2v3/Glt2V3Record.h"

#include "core/DateText.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int kEnergyBits = 49;
constexpr int kVolumeBits = 46;

// Reads a block front to back, little-endian.
class TBlockReader {
public:
    explicit TBlockReader(std::span<const std::uint8_t> block) : FBlock(block) {}

    std::uint8_t U8() { return FBlock[FAt++]; }
    std::uint16_t U16() { return std::uint16_t(U8() | U8() << 8); }
    std::uint32_t U32()
    {
        const std::uint32_t low = U16();
        return low | std::uint32_t(U16()) << 16;
    }
    std::uint64_t U64(int keptBits)
    {
        const std::uint64_t low = U32();
        return (low | std::uint64_t(U32()) << 32) & ((std::uint64_t(1) << keptBits) - 1);
    }
    float F32() { return std::bit_cast<float>(U32()); }

    template <typename TRecord, typename TField, std::size_t N>
    void Fields(TRecord &record, const std::array<TField TRecord::*, N> &fields, TField (TBlockReader::*read)())
    {
        for (TField TRecord::*field : fields)
            record.*field = (this->*read)();
    }
    template <typename TRecord, std::size_t N>
    void Counters(TRecord &record, const std::array<std::uint64_t TRecord::*, N> &fields, int keptBits)
    {
        for (std::uint64_t TRecord::*field : fields)
            record.*field = U64(keptBits);
    }
    void Times(TGlt2V3Times &times)
    {
        for (std::uint16_t &time : times)
            time = U16();
    }

private:
    std::span<const std::uint8_t> FBlock;
    std::size_t FAt = 0;
};

} // namespace

bool DecodeBlock(std::span<const std::uint8_t> block, TGLT2V3xxCurFirst &record)
{
    if (block.size() < std::size_t(TGLT2V3xxCurFirst::kSize))
        return false;
    TBlockReader in(block);
    for (std::uint8_t *part : {&record.Sec, &record.Min, &record.Hour, &record.Day, &record.Month, &record.Year})
        *part = in.U8();
    in.Counters(record, kCurEnergies, kEnergyBits);
    in.Counters(record, kCurVolumes, kVolumeBits);
    in.Fields(record, kCurFlows, &TBlockReader::U32);
    return true;
}

bool DecodeBlock(std::span<const std::uint8_t> block, TGLT2V3xxCurSecond &record)
{
    if (block.size() < std::size_t(TGLT2V3xxCurSecond::kSize))
        return false;
    TBlockReader in(block);
    in.Fields(record, kCurTemperaturesAndPressures, &TBlockReader::F32);
    in.Times(record.Times);
    return true;
}

bool DecodeBlock(std::span<const std::uint8_t> block, TGLT2V3xxLoopFirst &record)
{
    if (block.size() < std::size_t(TGLT2V3xxLoopFirst::kSize))
        return false;
    TBlockReader in(block);
    in.Fields(record, kLoopTemperatures, &TBlockReader::F32);
    in.Fields(record, kLoopPressures, &TBlockReader::F32);
    in.Times(record.Times);
    record.ErrorsHour = in.U16();
    record.ErrorsDay = in.U16();
    record.ErrorsDeltaT = in.U8();
    record.ErrorsDettaT = in.U8();
    return true;
}

bool DecodeBlock(std::span<const std::uint8_t> block, TGLT2V3xxLoopSecond &record)
{
    if (block.size() < std::size_t(TGLT2V3xxLoopSecond::kSize))
        return false;
    TBlockReader in(block);
    in.Counters(record, kLoopEnergies, kEnergyBits);
    in.Counters(record, kLoopVolumes, kVolumeBits);
    record.DT = in.U32();
    in.Fields(record, kLoopTimes, &TBlockReader::U32);
    return true;
}

bool Glt2V3ChecksumHolds(std::span<const std::uint8_t> answer)
{
    constexpr std::uint8_t kStop = 0x16;
    constexpr std::size_t kSumFrom = 4;   // C, the first byte after the long frame's head
    const auto stop = std::find(answer.rbegin(), answer.rend(), kStop);
    if (stop == answer.rend())
        return false;
    const std::size_t at = std::size_t(answer.rend() - stop) - 1;
    if (at <= kSumFrom)
        return false;
    std::uint8_t sum = 0;
    for (std::size_t i = kSumFrom; i + 1 < at; ++i)
        sum = std::uint8_t(sum + answer[i]);
    return answer[at - 1] == sum;
}

std::uint8_t BcdToBinary(std::uint8_t bcd)
{
    const int high = bcd >> 4;
    const int low = bcd & 0x0F;
    return high > 9 || low > 9 ? 0xFF : std::uint8_t(high * 10 + low);
}

QDateTime CurrentDate(const TGLT2V3xxCurFirst &record)
{
    // Two BCD digits of year: a larger value is a byte that was no BCD.
    constexpr int kLastYear = 99;
    const QDate date(2000 + record.Year, record.Month, record.Day);
    const QTime time(record.Hour, record.Min, record.Sec);
    if (record.Year > kLastYear || !date.isValid() || !time.isValid())
        return {};
    return WallTime(date, time);
}

QDateTime ArchiveDate(std::uint32_t seconds)
{
    constexpr std::uint32_t kDay = 86400;
    return WallTime(QDate(2000, 3, 1).addDays(seconds / kDay), QTime(0, 0).addSecs(int(seconds % kDay)));
}
