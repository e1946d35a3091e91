#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The simulator's end of the line: the master side of a pseudo terminal
// (the program opens the device side) or an accepted TCP connection.
class TSimLine {
public:
    virtual ~TSimLine() = default;

    // What to tell the program: the device path or the port.
    virtual std::string Name() const = 0;
    // Waits up to timeoutMs for bytes; empty on time-out or without a peer.
    virtual std::vector<std::uint8_t> Receive(int timeoutMs) = 0;
    // Writes all bytes now; dropped without a peer.
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
    // The line settings the program last applied, when the line has any
    // ("115200 baud, 1 stop bit"); empty otherwise.
    virtual std::string Settings() const { return {}; }

    // A pseudo terminal; link, when not empty, becomes a symbolic link to
    // its device. Null with a reason on failure.
    static std::unique_ptr<TSimLine> OpenPty(const std::string &link, std::string &error);
    // Listens on port of every interface, one connection at a time.
    static std::unique_ptr<TSimLine> ListenTcp(int port, std::string &error);
    // Connects to host (IPv4) and port, as an adapter that calls the program.
    static std::unique_ptr<TSimLine> ConnectTcp(const std::string &host, int port, std::string &error);
};

// Wire time of a serial line at a baud rate: requests take their time to
// arrive, answers leave one character at a time. At 0 baud nothing waits.
class TPacer {
public:
    using TClock = std::chrono::steady_clock;

    TPacer(int baud, double bitsPerChar, int replyDelayMs);

    // count bytes were read at `at`; the line is busy until they have passed.
    void Arrived(std::size_t count, TClock::time_point at);
    // Sends bytes as the line would: after the request and the reply delay,
    // or, for the rest of an answer, as soon as the line is free.
    void Send(TSimLine &line, std::span<const std::uint8_t> bytes, bool afterRequest = true);
    // Holds the line for ms (a device that pauses inside an answer).
    void Pause(int ms);

private:
    TClock::duration CharTime() const;

    int FBaud;
    double FBitsPerChar;
    TClock::duration FReplyDelay;
    TClock::time_point FLineFree{};
};
