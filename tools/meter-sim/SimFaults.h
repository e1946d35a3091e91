#pragma once

#include "SimOptions.h"

#include <cstdint>
#include <string>
#include <vector>

// The misbehaviour asked for on the command line, applied answer by answer.
class TSimFaults {
public:
    TSimFaults(std::vector<TFaultRule> faults, int lateMs);

    // What goes on the wire instead of an answer: bytes (empty for silence),
    // where to pause (0: no pause) and the faults applied, for the log.
    struct TResult {
        std::vector<std::uint8_t> bytes;
        std::size_t splitAt = 0;
        int delayMs = 0;   // before the first byte
        std::string applied;
    };
    // rtu: the answer is Modbus RTU, whose checksum is its last two bytes.
    // request: the bytes it answers (a modem-like echo repeats them).
    TResult Apply(std::vector<std::uint8_t> answer, bool data, bool rtu, const std::vector<std::uint8_t> &request);

private:
    std::vector<TFaultRule> FFaults;
    int FLateMs;
    std::vector<int> FCounts;   // answers each fault has counted
    std::uint32_t FNoise = 0x2545F491;
};
