#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <span>
#include <string>

// What the simulator received and sent, one time-stamped line each, and the
// byte totals it prints when it ends. Adapters playing at once share one.
class TSimLog {
public:
    // To the file, or to standard error when path is empty; nothing when quiet.
    TSimLog(const std::string &path, bool quiet);
    ~TSimLog();
    TSimLog(const TSimLog &) = delete;
    TSimLog &operator=(const TSimLog &) = delete;

    bool Ok() const { return FOut != nullptr || FQuiet; }

    void Note(const std::string &text);
    void Received(std::span<const std::uint8_t> bytes, const std::string &meaning);
    void Sent(std::span<const std::uint8_t> bytes, const std::string &meaning);
    // "totals: received R bytes, sent S bytes, R+S characters of wire time"
    void Totals();

private:
    void Line(const char *direction, std::span<const std::uint8_t> bytes, const std::string &meaning);

    std::mutex FLock;   // several adapters write at once
    std::FILE *FOut = nullptr;
    bool FOwned = false;
    bool FQuiet = false;
    std::uint64_t FReceived = 0;
    std::uint64_t FSent = 0;
};

std::string Hex(std::span<const std::uint8_t> bytes);
