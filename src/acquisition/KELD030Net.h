#pragma once

#include "acquisition/TCPIPNet.h"

#include <QtGlobal>

// A KELD-030 network adapter that has connected to the program by itself:
// the creator (the push server) hands over the accepted connection in
// FClientSocket before the reading starts and leaves it alone until the
// reading ends; the transport never closes it. Every device exchange
// travels in a packet (Keld030Packet.h) that this transport builds on
// writing and checks and unwraps on reading.
class TKELD030Net : public TTCPIPNet {
public:
    // The adapter's pauses around the connect packet, milliseconds.
    static constexpr int kBeforeConnectMs = 500;
    static constexpr int kAfterConnectMs = 2000;
    static constexpr int kAfterReplyMs = 1000;

    qintptr FClientSocket = -1;   // the accepted connection, not owned

    // Opens the exchange with the connect packet and discards the reply;
    // raises ESocketError without an accepted connection. Its pauses end
    // early when the reading is stopped.
    int Connect() override;
    // The device bytes of the whole packets received since the last write,
    // one after another; damaged packets are left out (and logged).
    int ReadData(std::span<std::uint8_t> destination) override;
    // Sends the device bytes in a data packet.
    int WriteData(std::span<const std::uint8_t> source) override;

private:
    int FDamagedSeen = 0;   // damaged packets since the last write, already logged
};
