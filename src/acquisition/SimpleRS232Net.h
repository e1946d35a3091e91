#pragma once

#include "acquisition/Net.h"

#include <QDeadlineTimer>

// A plain blocking serial handle at fixed settings, 115200 8N1 whatever the
// meter record says: the calculator reader talks to its collector this way.
// Reads consume and return early by the time-outs below; there is no receive
// count. A stopped reading ends every wait at once. Used by one thread only.
class TSimpleRS232Net : public TNet {
public:
    // Time-outs in milliseconds: a read waits at most
    // kReadTotalMultiplier * count + kReadTotalConstant in all and
    // kReadInterval between two bytes; a write kWriteTotalMultiplier * count
    // + kWriteTotalConstant.
    static constexpr int kReadInterval = 100;
    static constexpr int kReadTotalMultiplier = 10;
    static constexpr int kReadTotalConstant = 300;
    static constexpr int kWriteTotalMultiplier = 10;
    static constexpr int kWriteTotalConstant = 100;

    TSimpleRS232Net() = default;
    ~TSimpleRS232Net() override;
    TSimpleRS232Net(const TSimpleRS232Net &) = delete;
    TSimpleRS232Net &operator=(const TSimpleRS232Net &) = delete;

    int Connect() override;
    // 0 when the port is closed or the read fails.
    int ReadSimple(std::span<std::uint8_t> destination, int count) override;
    // 0 when the port is closed or the write fails.
    int WriteData(std::span<const std::uint8_t> source) override;
    // Discards what the driver holds in both directions.
    void ClearBuffer() override;

private:
    void Close();
    // Until the port is ready for events; false at the deadline or a stop.
    bool WaitReady(short events, const QDeadlineTimer &deadline) const;
    bool Configure();

    int FCOMPort = -1;   // file descriptor; -1 is closed
};
