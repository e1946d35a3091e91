#pragma once

#include "MeterModel.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TSimLog;
struct TSimOptions;

// Protocols of holding register 1.
enum TSimProtocol : int { spMBus = 0, spModbusRtu = 1, spModbusTcp = 2 };

// An answer to send and what it is.
struct TOutgoing {
    std::vector<std::uint8_t> bytes;
    std::string meaning;
    bool data = false;   // a data telegram (an answer to REQ_UD2)
    bool rtu = false;    // a Modbus RTU answer, whose CRC ends it
    std::vector<std::uint8_t> request;   // what it answers, as it came
};

// The device around a meter model: frames the bytes that arrive into
// requests of the protocol it speaks now, answers them, and switches
// protocol when holding register 1 is written. Bytes that make no request
// for it are logged and dropped.
class TSimDevice {
public:
    using TClock = std::chrono::steady_clock;

    TSimDevice(const TSimOptions &options, TMeterModel &model, TSimLog &log);

    // The answers to the requests that the bytes complete, in order.
    std::vector<TOutgoing> Feed(std::span<const std::uint8_t> bytes, TClock::time_point at);
    int Protocol() const { return FProtocol; }

private:
    // Each takes one request from the front of FPending and answers it: the
    // bytes taken, 0 when more must come, -1 when the first byte starts nothing.
    int TakeMBus(std::vector<TOutgoing> &out);
    int TakeRtu(std::vector<TOutgoing> &out);
    int TakeTcp(std::vector<TOutgoing> &out);

    void MBusShort(std::uint8_t c, std::vector<TOutgoing> &out);
    void MBusLong(std::uint8_t c, std::uint8_t ci, std::span<const std::uint8_t> data, std::vector<TOutgoing> &out);
    // A Modbus PDU: the answer PDU and what happened.
    std::vector<std::uint8_t> Modbus(std::span<const std::uint8_t> pdu, std::string &meaning);
    // Takes the protocol a write asked for, once its answer is made.
    void Switch();
    void Request(std::size_t size, const std::string &meaning);
    void Ignore(std::size_t size);
    void FlushIgnored();

    TMeterModel &FModel;
    TSimLog &FLog;
    std::uint8_t FAddress;
    int FProtocol;
    int FSwitchTo = -1;
    TClock::duration FGap;   // silence that ends a request on any protocol
    std::vector<std::uint8_t> FPending;
    std::vector<std::uint8_t> FLastRequest;   // the bytes of the request taken last
    std::vector<std::uint8_t> FIgnored;
    TClock::time_point FLastByte{};
};

// CRC of Modbus RTU, bit by bit.
std::uint16_t RtuCrc(std::span<const std::uint8_t> bytes);
