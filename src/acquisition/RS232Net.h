#pragma once

#include "acquisition/Net.h"

#include <QMutex>
#include <QThread>

#include <array>
#include <functional>

class QSerialPort;

// A meter on a direct serial line. The port lives in a receive thread of its
// own, whose event appends what arrives to FInBuf under cRead; the reading
// thread polls ReadData and sees the answer grow. Bytes beyond the 601 the
// buffer holds are dropped: readers treat more than 600 as a failed answer.
class TRS232Net : public TNet {
public:
    static constexpr int kInBufSize = 601;

    TRS232Net();
    ~TRS232Net() override;
    TRS232Net(const TRS232Net &) = delete;
    TRS232Net &operator=(const TRS232Net &) = delete;

    // Closes an open port, then opens it with the settings of FCData.
    int Connect() override;
    int ReadData(std::span<std::uint8_t> destination) override;
    // Forgets what was received, then sends.
    int WriteData(std::span<const std::uint8_t> source) override;

protected:
    // Sets the port up from the meter record, writing each setting to the
    // technical log.
    using TConfigure = void (*)(QSerialPort &port, const TCounterData &line);

    // Runs call in the receive thread, where the port may be used, and waits.
    void InPortThread(const std::function<void()> &call);
    // Writes connecting, then closes an open port, sets it up with configure
    // and opens it; writes failed when that does not work. 0 or -1.
    int OpenLine(const QString &connecting, TConfigure configure, const QString &failed);
    // The port name of the record.
    static void ConfigureName(QSerialPort &port, const TCounterData &line);
    // The speed and the DTR and RTS control of the record.
    static void ConfigureSpeed(QSerialPort &port, const TCounterData &line);

    QSerialPort *FCOMPort = nullptr;   // lives in FPortThread

private:
    static void ConfigureSerial(QSerialPort &port, const TCounterData &line);
    bool OpenPort(TConfigure configure);
    void Receive();

    QThread FPortThread;
    QMutex cRead;
    std::array<std::uint8_t, kInBufSize> FInBuf{};
};
