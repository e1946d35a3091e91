#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>

// A broken connection under a socket stream: the peer closed or reset it,
// or a write could not be completed within the stream's time-out.
class ESocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A blocking stream over a connected TCP socket, usable from whichever
// thread reads through it. Reads and writes give up after the time-out and
// raise ESocketError when the connection is gone.
class TSocketStream {
public:
    static constexpr int kTimeoutMs = 60000;

    // owned: the stream closes the socket when it goes.
    TSocketStream(int descriptor, bool owned, int timeoutMs = kTimeoutMs);
    ~TSocketStream();
    TSocketStream(const TSocketStream &) = delete;
    TSocketStream &operator=(const TSocketStream &) = delete;

    // Waits up to ms for something to read; true when there is (a closed
    // connection counts: the read then raises).
    bool WaitForData(int ms) const;
    // Reads what is there, at most destination.size() bytes, waiting up to
    // the time-out for the first.
    int Read(std::span<std::uint8_t> destination);
    // Writes all bytes; answers how many.
    int Write(std::span<const std::uint8_t> source);

    // Connects to an IPv4 address in dotted form: the connected socket, or
    // -1 when the address is not one, nobody accepts within timeoutMs, or
    // stop is set meanwhile.
    static int ConnectTo(const QString &address, std::uint16_t port, int timeoutMs,
                         const std::atomic<bool> *stop = nullptr);

private:
    int FSocket;
    bool FOwned;
    int FTimeoutMs;
};
