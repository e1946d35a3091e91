/*
 * Writes the simulator's log: each line carries a local time of day to the millisecond, and
 * traffic lines add a direction arrow, a hex dump and an optional meaning. Note, Received and Sent
 * each lock FLock, so threads can share one log; Received and Sent also keep the byte totals that
 * Totals writes at the end.
 */
#include "SimLog.h"

#include <chrono>
#include <ctime>

namespace {

std::string Stamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    // The milliseconds come from the same clock reading as the seconds, giving text such as
    // 09:05:01.007.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, int(ms));
    return text;
}

} // namespace

std::string Hex(std::span<const std::uint8_t> bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Each byte takes two digits, with a space before every byte but the first, so {0x10, 0xAB}
    // gives 10 AB.
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

TSimLog::TSimLog(const std::string &path, bool quiet) : FQuiet(quiet)
{
    // Quiet leaves FOut null, so every write below is skipped.
    if (quiet)
        return;
    if (path.empty()) {
        FOut = stderr;
        return;
    }
    FOut = std::fopen(path.c_str(), "w");
    // If the file cannot be opened, FOut stays null and logging is silently off; only an opened
    // file is closed by the destructor.
    FOwned = FOut != nullptr;
    if (FOut)
        std::setvbuf(FOut, nullptr, _IOLBF, 0);
}

TSimLog::~TSimLog()
{
    if (FOwned)
        std::fclose(FOut);
}

void TSimLog::Note(const std::string &text)
{
    const std::lock_guard lock(FLock);
    if (FOut)
        std::fprintf(FOut, "%s    %s\n", Stamp().c_str(), text.c_str());
}

// Takes no lock itself, so it is called only from Received and Sent, which hold FLock.
void TSimLog::Line(const char *direction, std::span<const std::uint8_t> bytes, const std::string &meaning)
{
    if (FOut)
        std::fprintf(FOut, "%s %s %s%s%s\n", Stamp().c_str(), direction, Hex(bytes).c_str(),
                     meaning.empty() ? "" : "    ; ", meaning.c_str());
}

void TSimLog::Received(std::span<const std::uint8_t> bytes, const std::string &meaning)
{
    const std::lock_guard lock(FLock);
    FReceived += bytes.size();
    Line("<-", bytes, meaning);
}

void TSimLog::Sent(std::span<const std::uint8_t> bytes, const std::string &meaning)
{
    const std::lock_guard lock(FLock);
    FSent += bytes.size();
    Line("->", bytes, meaning);
}

void TSimLog::Totals()
{
    Note("totals: received " + std::to_string(FReceived) + " bytes, sent " + std::to_string(FSent) + " bytes");
    if (FOut)
        std::fflush(FOut);
}
