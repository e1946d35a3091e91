#pragma once

#include <csignal>

class TSimLine;
class TSimLog;
struct TSimOptions;

// Plays the portable data collector on the line until stop is set: text
// commands ending in CR, the memory dumped in blocks of 512 bytes, each
// acknowledged by one E5 from the program.
void PlayCollector(const TSimOptions &options, TSimLine &line, TSimLog &log, const volatile std::sig_atomic_t &stop);
