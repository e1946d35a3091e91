#pragma once

#include "core/LineSettings.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

// One configured meter: a row of COUNTER. The hierarchy tree owns the
// records; views, reading threads and services share them through
// PCounterData, so a record stays valid for whoever still holds it after the
// tree reloads.
struct TCounterData {
    std::int64_t ID = 0;
    std::int64_t node = 0;
    QString name;
    std::uint8_t ctype = 0;
    QString number;                 // at most 10 characters
    std::uint8_t address = 0;
    TParity parity = prNone;
    TDataBits databits = dbEight;
    TStopBits stopbits = sbOneStopBit;
    TBaudRate boudrate = br9600;
    TDTRFlowControl dtr = dtrDisable;
    TRTSFlowControl rts = rtsDisable;
    QString comport;
    QDateTime LastRead;
    std::int32_t ReadInterval = 0;
    std::int16_t LineType = 0;
    std::int64_t LineID = 0;
    QString phone;                  // at most 20 characters
    std::int64_t rdList = 0;
    QString TCPIP;                  // at most 15 characters
    std::uint16_t TCPIPPort = 0;
    std::uint8_t EType = 0;
};
using PCounterData = std::shared_ptr<TCounterData>;

// One modem: a row of MODEMS.
struct TModemConfig {
    std::uint16_t ID = 0;
    QString name;
    TBaudRate boudrate = br9600;
    QString comport;
    bool pulse = false;
};

// Line types of COUNTER.LINETYPE.
enum TLineType : std::int16_t { ltRS232 = 1, ltModem = 2, ltTCPIP = 3, ltKELD030 = 4, ltKELD030IP = 5 };

// The name of a line type (any unknown code is a serial line).
QString LineTypeName(int lineType);
// The line type a name stands for; a name that matches none is a serial line.
int LineTypeFromName(const QString &name);
// How a reading thread reaches its meter: the transport it is created with.
enum class TTransport : int {
    None = 0,
    Serial = 1,           // a serial line
    Modem = 2,            // a modem on a serial line
    Replay = 3,           // a stored capture, read as if from the line
    PlainSerial = 4,      // a serial handle at 115200 8N1 (the calculator reader)
    TcpIp = 5,            // a TCP/IP client
    Keld030Modem = 6,     // a KELD-030 adapter called by modem
    Keld030Accepted = 7,  // a KELD-030 adapter that connected to the push server
};

// The transport a reading thread is created with for a line type (any
// unknown line type is a serial line).
TTransport TransportCode(int lineType);
