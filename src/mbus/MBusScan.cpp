#include "mbus/MBusScan.h"

#include "mbus/MBusFrame.h"

namespace {

constexpr int kShortFrameSize = 5;
constexpr int kLongOverhead = 6;   // 0x68 L L 0x68 ... CS 0x16 around L bytes
constexpr int kMinLongLength = 3;  // C, A, CI

std::uint8_t Sum(std::span<const std::uint8_t> bytes)
{
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes)
        sum = std::uint8_t(sum + b);
    return sum;
}

// The frame at the front of p: its size once known (0: not yet), or a reason it is none.
struct TCandidate {
    int size = 0;
    TSkipReason broken = TSkipReason::None;
};

TCandidate Candidate(std::span<const std::uint8_t> p)
{
    switch (p[0]) {
    case kMBusAck: return {1};
    case kMBusShortStart:
        if (p.size() < std::size_t(kShortFrameSize))
            return {};
        if (p[4] != kMBusStop || p[3] != Sum(p.subspan(1, 2)))
            return {0, TSkipReason::BadChecksum};
        return {kShortFrameSize};
    case kMBusLongStart: {
        if (p.size() < 4)
            return {};
        const int length = p[1];
        if (p[2] != length || p[3] != kMBusLongStart || length < kMinLongLength)
            return {0, TSkipReason::BadLength};
        const int size = length + kLongOverhead;
        if (p.size() < std::size_t(size))
            return {};
        if (p[std::size_t(size) - 1] != kMBusStop || p[std::size_t(size) - 2] != Sum(p.subspan(4, std::size_t(length))))
            return {0, TSkipReason::BadChecksum};
        return {size};
    }
    default: return {0, TSkipReason::NotAStart};
    }
}

} // namespace

TScanResult ScanMBusFrame(std::span<const std::uint8_t> bytes, int from, bool final)
{
    TScanResult result;
    for (int at = from; at < int(bytes.size()); ++at) {
        TCandidate candidate = Candidate(bytes.subspan(std::size_t(at)));
        if (final && candidate.size == 0 && candidate.broken == TSkipReason::None)
            candidate.broken = TSkipReason::Incomplete;
        if (candidate.broken != TSkipReason::None) {
            ++result.skipped;
            // The first broken frame says most; a 00 before a frame is the
            // idle line, not a fault worth a reason.
            if (candidate.broken != TSkipReason::NotAStart) {
                if (result.reason == TSkipReason::None || result.reason == TSkipReason::NotAStart)
                    result.reason = candidate.broken;
            } else if (bytes[std::size_t(at)] != 0x00 && result.reason == TSkipReason::None) {
                result.reason = TSkipReason::NotAStart;
            }
            continue;
        }
        result.start = at;
        result.size = candidate.size;
        result.outcome = candidate.size > 0 ? TScanOutcome::Frame : TScanOutcome::NeedMore;
        return result;
    }
    result.start = int(bytes.size());
    return result;
}

const char *SkipReasonText(TSkipReason reason)
{
    switch (reason) {
    case TSkipReason::NotAStart: return "unknown start byte";
    case TSkipReason::BadLength: return "bad length";
    case TSkipReason::BadChecksum: return "checksum mismatch";
    case TSkipReason::Incomplete: return "incomplete frame";
    case TSkipReason::None: break;
    }
    return "nothing";
}
