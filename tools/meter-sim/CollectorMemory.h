#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct TSimOptions;

// The memory of the portable data collector: for each of its meters in
// turn, the answer telegrams a GLT-2 reading collects from it, back to back.
// depth limits the daily records per meter (none: all of them).
std::vector<std::uint8_t> CollectorMemory(const TSimOptions &options, std::optional<int> depth);

// What a dump delivers: the bytes of --memory-from, or the generated memory.
// False with a reason when the file cannot be read.
bool LoadCollectorMemory(const TSimOptions &options, std::optional<int> depth, std::vector<std::uint8_t> &memory,
                         std::string &error);

// The records every meter of the collector holds, as the glt2 model's --dump
// writes them, each line carrying the meter's "serial" first.
void DumpCollectorMeters(const TSimOptions &options, std::FILE *out);
