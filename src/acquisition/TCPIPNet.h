#pragma once

#include "acquisition/Net.h"
#include "acquisition/SocketStream.h"

#include <array>
#include <memory>

// A meter (or a serial-to-Ethernet converter) at an IPv4 address and port:
// the program connects as a client and passes bytes through unchanged. A
// read waits up to kWaitMs for something new and takes all that has come;
// bytes beyond the 601 the buffer holds are dropped (readers treat more than
// 600 as a failed answer). A broken connection raises ESocketError, which
// ends the reading cycle.
class TTCPIPNet : public TNet {
public:
    static constexpr int kInBufSize = 601;
    // The reader polls; a short wait keeps it able to see Stop.
    static constexpr int kWaitMs = 50;
    // Nobody answering the connect gives up after the line's answer budget.
    static constexpr int kConnectTimeoutMs = 7000;

    // 0 when connected to FCData's address and port, -1 otherwise.
    int Connect() override;
    // All bytes since the last write, after waiting up to kWaitMs for more.
    int ReadData(std::span<std::uint8_t> destination) override;
    int WriteData(std::span<const std::uint8_t> source) override;

protected:
    // Takes what the connection has, waiting up to ms for the first byte;
    // the bytes held since the last write.
    std::span<const std::uint8_t> Receive(int ms);

    std::unique_ptr<TSocketStream> FSocketStream;

private:
    std::array<std::uint8_t, kInBufSize> FInBuf{};
};
