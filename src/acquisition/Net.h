#pragma once

#include "core/CounterData.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <span>

// The one interface a reading thread talks to a device through, whatever the
// line. Answer-reading transports share one convention: a write clears the
// receive count, and every read returns all bytes received since that write,
// so the reader polls and sees the answer grow; reading never consumes.
// Each operation of the base answers -1 or does nothing: a transport
// implements what its line offers.
class TNet {
public:
    virtual ~TNet() = default;

    // 0 when the line is open, -1 when it could not be opened.
    virtual int Connect();
    // Copies the bytes received since the last write, at most as many as the
    // destination holds; answers how many were copied.
    virtual int ReadData(std::span<std::uint8_t> destination);
    // Replay of stored exchanges: the answer that follows n bytes already read.
    virtual int ReadDataN(std::span<std::uint8_t> destination, int n);
    // Blocking read of at most count bytes that consumes them.
    virtual int ReadSimple(std::span<std::uint8_t> destination, int count);
    // Sends the bytes; answers how many the line took.
    virtual int WriteData(std::span<const std::uint8_t> source);
    // The meter whose line settings the next Connect uses.
    virtual void SetParam(const PCounterData &data);
    virtual int ATCommand(const QString &command, bool crlf);
    virtual void ClearBuffer();

    // The reading's stop request: a transport's own waits end early once it
    // is set, so that Stop is felt within a fraction of a second.
    void SetStopFlag(const std::atomic<bool> *stop) { FStop = stop; }

protected:
    bool Stopped() const { return FStop && FStop->load(); }
    // Sleeps ms in short steps; false, at once, when the reading was stopped.
    bool Pause(int ms) const;

    // Bytes received since the last write; a transport that receives on
    // another thread guards it with its own lock.
    std::int32_t FRCount = 0;
    PCounterData FCData;
    const std::atomic<bool> *FStop = nullptr;
};
