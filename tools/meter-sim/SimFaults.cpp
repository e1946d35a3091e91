#include "SimFaults.h"

#include "Telegram.h"

namespace {

constexpr std::size_t kGarbageSize = 24;
constexpr std::size_t kOversize = 700;
// A variable-data answer: 68 L L 68 C A CI, the 12-byte header from byte 7
// (the medium at 14), the records, the sum and 16.
constexpr std::size_t kLongHeaderEnd = 7;
constexpr std::size_t kMediumAt = 14;
constexpr std::size_t kShortKept = 4;   // of the user data: the identification number
constexpr std::uint8_t kWaterMedium = 0x07;

bool IsLongFrame(const std::vector<std::uint8_t> &answer)
{
    return answer.size() > kMediumAt + 2 && answer[0] == 0x68;
}

// Cut to the identification number, framed again with a length and sum
// that fit: a frame of 13 bytes that is whole but holds no telegram.
std::vector<std::uint8_t> Shortened(const std::vector<std::uint8_t> &answer)
{
    const std::span<const std::uint8_t> kept = std::span(answer).subspan(kLongHeaderEnd, kShortKept);
    return LongFrame(answer[4], answer[5], answer[6], kept);
}

// The medium byte names no energy unit (water), with the sum made to fit.
void UnknownUnit(std::vector<std::uint8_t> &answer)
{
    answer[kMediumAt] = kWaterMedium;
    std::uint8_t sum = 0;
    for (std::size_t i = 4; i < answer.size() - 2; ++i)
        sum = std::uint8_t(sum + answer[i]);
    answer[answer.size() - 2] = sum;
}

const char *Name(TFaultKind kind)
{
    switch (kind) {
    case TFaultKind::Silence: return "silence";
    case TFaultKind::Checksum: return "checksum";
    case TFaultKind::Zero: return "zero";
    case TFaultKind::Garbage: return "garbage";
    case TFaultKind::Oversize: return "oversize";
    case TFaultKind::Split: return "split";
    case TFaultKind::Late: return "late";
    case TFaultKind::Echo: return "echo";
    case TFaultKind::Short: return "short";
    case TFaultKind::Unit: return "unit";
    }
    return "";
}

} // namespace

TSimFaults::TSimFaults(std::vector<TFaultRule> faults, int lateMs)
    : FFaults(std::move(faults)), FLateMs(lateMs), FCounts(FFaults.size(), 0)
{
}

TSimFaults::TResult TSimFaults::Apply(std::vector<std::uint8_t> answer, bool data, bool rtu,
                                      const std::vector<std::uint8_t> &request)
{
    TResult result;
    for (std::size_t i = 0; i < FFaults.size(); ++i) {
        const TFaultRule &fault = FFaults[i];
        if (fault.dataOnly && !data)
            continue;
        const int n = ++FCounts[i];
        if (n <= fault.after || (n - fault.after) % fault.every != 0)
            continue;
        result.applied += std::string(result.applied.empty() ? "" : ", ") + Name(fault.kind);
        switch (fault.kind) {
        case TFaultKind::Silence:
            answer.clear();
            break;
        case TFaultKind::Checksum:
            // M-Bus frames carry their sum before the stop byte, RTU answers
            // their CRC at the end; an acknowledgement has none.
            if (answer.size() >= 5 && (answer[0] == 0x68 || answer[0] == 0x10))
                answer[answer.size() - 2] ^= 0xFF;
            else if (rtu && !answer.empty())
                answer.back() ^= 0xFF;
            break;
        case TFaultKind::Zero:
            answer.insert(answer.begin(), 0x00);
            break;
        case TFaultKind::Garbage:
            answer.clear();
            while (answer.size() < kGarbageSize) {
                FNoise ^= FNoise << 13, FNoise ^= FNoise >> 17, FNoise ^= FNoise << 5;
                const auto byte = std::uint8_t(FNoise);
                // Nothing that could open a frame.
                if (answer.empty() && (byte == 0x00 || byte == 0xE5 || byte == 0x10 || byte == 0x68))
                    continue;
                answer.push_back(byte);
            }
            break;
        case TFaultKind::Oversize:
            // A long frame announcing 255 bytes whose sum never matches,
            // babbling on to 700 bytes: no prefix of it is a frame.
            answer = {0x68, 0xFF, 0xFF, 0x68};
            answer.resize(kOversize, 0x01);
            break;
        case TFaultKind::Split:
            result.splitAt = answer.size() / 2;
            break;
        case TFaultKind::Late:
            result.delayMs = FLateMs;
            break;
        case TFaultKind::Echo:
            answer.insert(answer.begin(), request.begin(), request.end());
            break;
        case TFaultKind::Short:
            if (IsLongFrame(answer))
                answer = Shortened(answer);
            break;
        case TFaultKind::Unit:
            if (IsLongFrame(answer))
                UnknownUnit(answer);
            break;
        }
    }
    result.bytes = std::move(answer);
    if (result.splitAt >= result.bytes.size())
        result.splitAt = 0;
    return result;
}
