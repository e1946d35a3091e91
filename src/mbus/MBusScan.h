#pragma once

#include <cstdint>
#include <span>

// Finds M-Bus frames in the bytes a line delivered, where a frame need not
// stand at the first byte: a line that idles low sends a 00 first, noise or
// the tail of an earlier answer may come before the answer, and a modem may
// echo the request. Each byte that cannot start a frame is stepped over, and
// so is a start whose frame is broken (its length bytes disagree, its
// checksum or stop byte is wrong), with the reason.

enum class TScanOutcome {
    Frame,      // a whole, correct frame at start, size bytes long
    NeedMore,   // a frame may still complete at start once more bytes come
    None,       // nothing from start on can become a frame
};

enum class TSkipReason { None, NotAStart, BadLength, BadChecksum, Incomplete };

struct TScanResult {
    TScanOutcome outcome = TScanOutcome::None;
    int start = 0;
    int size = 0;
    // Bytes stepped over before start, and why the last of them was.
    int skipped = 0;
    TSkipReason reason = TSkipReason::None;
};

// Scans bytes from offset from on. With final set no more bytes will come:
// a start whose frame is still incomplete is stepped over too, so that a
// frame behind it is still found.
TScanResult ScanMBusFrame(std::span<const std::uint8_t> bytes, int from = 0, bool final = false);

// The reason in words, for the technical log.
const char *SkipReasonText(TSkipReason reason);
