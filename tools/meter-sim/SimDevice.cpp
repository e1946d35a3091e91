#include "SimDevice.h"

#include "SimLog.h"
#include "SimOptions.h"
#include "Telegram.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kShortStart = 0x10;
constexpr std::uint8_t kLongStart = 0x68;
constexpr std::uint8_t kStop = 0x16;
constexpr std::uint8_t kTestAddress = 0xFE;

constexpr std::uint8_t kSndNke = 0x40;
constexpr std::uint8_t kReqUd2 = 0x5B;
constexpr std::uint8_t kFcb = 0x20;
constexpr std::uint8_t kSndUd = 0x53;
constexpr std::uint8_t kCiSelect = 0x50;
constexpr std::uint8_t kCiDataSend = 0x51;
// The record that writes the protocol register over M-Bus: 8-bit integer,
// manufacturer VIF 0xC9, value.
constexpr std::uint8_t kProtocolRecord[] = {0x01, 0xC9};

constexpr std::uint8_t kReadHolding = 0x03;
constexpr std::uint8_t kReadInput = 0x04;
constexpr std::uint8_t kWriteSingle = 0x06;
constexpr std::uint16_t kProtocolRegister = 1;
constexpr std::uint8_t kIllegalFunction = 0x01;
constexpr std::uint8_t kIllegalAddress = 0x02;
constexpr std::uint8_t kIllegalValue = 0x03;

const char *const kProtocolNames[] = {"M-Bus", "Modbus RTU", "Modbus TCP"};

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint16_t(bytes[at] << 8 | bytes[at + 1]);
}

void PutWord(std::vector<std::uint8_t> &bytes, std::uint16_t value)
{
    bytes.push_back(std::uint8_t(value >> 8));
    bytes.push_back(std::uint8_t(value & 0xFF));
}

std::uint8_t Sum(std::span<const std::uint8_t> bytes)
{
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : bytes)
        sum = std::uint8_t(sum + byte);
    return sum;
}

} // namespace

std::uint16_t RtuCrc(std::span<const std::uint8_t> bytes)
{
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

TSimDevice::TSimDevice(const TSimOptions &options, TMeterModel &model, TSimLog &log)
    : FModel(model), FLog(log), FAddress(std::uint8_t(options.address)), FProtocol(options.protocol)
{
    // Modbus ends a frame after 3.5 characters of silence; a program writes a
    // request at once, so a pause this long always lies between two.
    const double character = options.baud > 0 ? options.frame.Bits() / options.baud : 0;
    FGap = std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(std::max(0.02, 4 * character)));
}

std::vector<TOutgoing> TSimDevice::Feed(std::span<const std::uint8_t> bytes, TClock::time_point at)
{
    if (!FPending.empty() && at - FLastByte > FGap) {
        FIgnored.insert(FIgnored.end(), FPending.begin(), FPending.end());
        FPending.clear();
    }
    FLastByte = at;
    FPending.insert(FPending.end(), bytes.begin(), bytes.end());
    std::vector<TOutgoing> out;
    while (!FPending.empty()) {
        const std::size_t answered = out.size();
        const int taken = FProtocol == spMBus      ? TakeMBus(out)
                        : FProtocol == spModbusRtu ? TakeRtu(out)
                                                   : TakeTcp(out);
        if (taken == 0)
            break;
        if (taken < 0)
            Ignore(1);
        for (std::size_t i = answered; i < out.size(); ++i)
            out[i].request = FLastRequest;
    }
    FlushIgnored();
    return out;
}

void TSimDevice::Request(std::size_t size, const std::string &meaning)
{
    FlushIgnored();
    FLog.Received(std::span(FPending).first(size), meaning);
    FLastRequest.assign(FPending.begin(), FPending.begin() + std::ptrdiff_t(size));
    FPending.erase(FPending.begin(), FPending.begin() + std::ptrdiff_t(size));
}

void TSimDevice::Ignore(std::size_t size)
{
    FIgnored.insert(FIgnored.end(), FPending.begin(), FPending.begin() + std::ptrdiff_t(size));
    FPending.erase(FPending.begin(), FPending.begin() + std::ptrdiff_t(size));
}

void TSimDevice::FlushIgnored()
{
    if (FIgnored.empty())
        return;
    FLog.Received(FIgnored, std::string("ignored: no ") + kProtocolNames[FProtocol] + " request for this device");
    FIgnored.clear();
}

int TSimDevice::TakeMBus(std::vector<TOutgoing> &out)
{
    const std::span<const std::uint8_t> p = FPending;
    if (p[0] == kShortStart) {
        if (p.size() < 5)
            return 0;
        if (p[4] != kStop || p[3] != Sum(p.subspan(1, 2)))
            return -1;
        const std::uint8_t c = p[1];
        const std::uint8_t a = p[2];
        if (a != FAddress && a != kTestAddress) {
            Request(5, "short frame for address " + std::to_string(a));
            return 5;
        }
        Request(5, c == kSndNke ? "SND_NKE link reset"
                   : (c & ~kFcb) == kReqUd2 ? ((c & kFcb) ? "REQ_UD2 error request" : "REQ_UD2 data request")
                                            : "short frame C " + Hex(std::span(&c, 1)));
        MBusShort(c, out);
        return 5;
    }
    if (p[0] == kLongStart) {
        if (p.size() < 4)
            return 0;
        const std::size_t length = p[1];
        if (p[2] != length || p[3] != kLongStart || length < 3)
            return -1;
        const std::size_t size = length + 6;
        if (p.size() < size)
            return 0;
        if (p[size - 1] != kStop || p[size - 2] != Sum(p.subspan(4, length)))
            return -1;
        const std::uint8_t c = p[4];
        const std::uint8_t a = p[5];
        const std::uint8_t ci = p[6];
        const std::vector<std::uint8_t> userData(p.begin() + 7, p.begin() + std::ptrdiff_t(size - 2));
        if (a != FAddress && a != kTestAddress) {
            Request(size, "long frame for address " + std::to_string(a));
            return int(size);
        }
        std::string meaning = "SND_UD CI " + Hex(std::span(&ci, 1));
        if (ci == kCiSelect && !userData.empty())
            meaning = "SND_UD select " + std::to_string(userData[0]);
        Request(size, meaning);
        MBusLong(c, ci, userData, out);
        return int(size);
    }
    return -1;
}

void TSimDevice::MBusShort(std::uint8_t c, std::vector<TOutgoing> &out)
{
    if (c == kSndNke) {
        FModel.LinkReset();
        out.push_back({{kAck}, "ACK"});
    } else if ((c & ~kFcb) == kReqUd2) {
        TModelAnswer answer = FModel.Answer((c & kFcb) != 0);
        out.push_back({std::move(answer.frame), std::move(answer.meaning), true});
    }
}

void TSimDevice::MBusLong(std::uint8_t c, std::uint8_t ci, std::span<const std::uint8_t> data,
                          std::vector<TOutgoing> &out)
{
    if ((c & ~kFcb) != kSndUd)
        return;
    if (ci == kCiSelect && !data.empty())
        FModel.Select(data[0]);
    out.push_back({{kAck}, "ACK"});
    if (ci != kCiDataSend)
        return;
    if (data.size() == 3 && data[0] == kProtocolRecord[0] && data[1] == kProtocolRecord[1] && data[2] <= spModbusTcp) {
        FSwitchTo = data[2];
        Switch();
    } else if (const std::string done = FModel.Write(data); !done.empty()) {
        FLog.Note(done);
    }
}

void TSimDevice::Switch()
{
    if (FSwitchTo < 0)
        return;
    FProtocol = FSwitchTo;
    FSwitchTo = -1;
    FLog.Note(std::string("protocol register := ") + std::to_string(FProtocol) + ", now speaking "
              + kProtocolNames[FProtocol]);
}

int TSimDevice::TakeRtu(std::vector<TOutgoing> &out)
{
    // The requests a reading makes are all 8 bytes long.
    constexpr std::size_t kSize = 8;
    if (FPending.size() < kSize)
        return 0;
    const std::span<const std::uint8_t> p = std::span(FPending).first(kSize);
    if (RtuCrc(p.first(6)) != std::uint16_t(p[6] | p[7] << 8))
        return -1;
    if (p[0] != FAddress) {
        Request(kSize, "Modbus RTU for unit " + std::to_string(p[0]));
        return int(kSize);
    }
    std::string meaning;
    std::vector<std::uint8_t> answer = {FAddress};
    const std::vector<std::uint8_t> pdu = Modbus(p.subspan(1, 5), meaning);
    Request(kSize, "Modbus RTU " + meaning);
    answer.insert(answer.end(), pdu.begin(), pdu.end());
    const std::uint16_t crc = RtuCrc(answer);
    answer.push_back(std::uint8_t(crc & 0xFF));
    answer.push_back(std::uint8_t(crc >> 8));
    out.push_back({answer, "Modbus RTU answer", false, true});
    Switch();   // the answer still goes out in the old protocol
    return int(kSize);
}

int TSimDevice::TakeTcp(std::vector<TOutgoing> &out)
{
    constexpr std::size_t kHeader = 7;   // transaction, protocol, length, unit
    if (FPending.size() < kHeader)
        return 0;
    const std::span<const std::uint8_t> p = FPending;
    const std::size_t length = Word(p, 4);
    if (Word(p, 2) != 0 || length < 2 || length > 254)
        return -1;
    const std::size_t size = 6 + length;
    if (p.size() < size)
        return 0;
    if (p[6] != FAddress) {
        Request(size, "Modbus TCP for unit " + std::to_string(p[6]));
        return int(size);
    }
    std::string meaning;
    const std::vector<std::uint8_t> pdu = Modbus(p.subspan(7, length - 1), meaning);
    std::vector<std::uint8_t> answer = {p[0], p[1], 0x00, 0x00};
    PutWord(answer, std::uint16_t(pdu.size() + 1));
    answer.push_back(FAddress);
    answer.insert(answer.end(), pdu.begin(), pdu.end());
    Request(size, "Modbus TCP " + meaning);
    out.push_back({answer, "Modbus TCP answer"});
    Switch();
    return int(size);
}

std::vector<std::uint8_t> TSimDevice::Modbus(std::span<const std::uint8_t> pdu, std::string &meaning)
{
    const auto exception = [&](std::uint8_t code) {
        meaning += ", answered with exception " + std::to_string(code);
        return std::vector<std::uint8_t>{std::uint8_t(pdu[0] | 0x80), code};
    };
    const std::uint8_t function = pdu[0];
    if (pdu.size() < 5) {
        meaning = "function " + std::to_string(function);
        return exception(kIllegalValue);
    }
    const std::uint16_t reg = Word(pdu, 1);
    const std::uint16_t value = Word(pdu, 3);
    switch (function) {
    case kReadInput:
    case kReadHolding: {
        meaning = std::string(function == kReadInput ? "read input" : "read holding") + " registers "
                + std::to_string(reg) + " count " + std::to_string(value);
        if (value < 1 || value > 125)
            return exception(kIllegalValue);
        std::vector<std::uint8_t> answer = {function, std::uint8_t(2 * value)};
        for (std::uint16_t r = reg; r < reg + value; ++r) {
            // Input register 0 names the model; holding register 1 is the protocol.
            const std::uint16_t content = function == kReadInput ? (r == 0 ? FModel.ModelCode() : 0)
                                                                 : (r == kProtocolRegister ? FProtocol : 0);
            PutWord(answer, content);
        }
        return answer;
    }
    case kWriteSingle:
        meaning = "write register " + std::to_string(reg) + " := " + std::to_string(value);
        if (reg != kProtocolRegister)
            return exception(kIllegalAddress);
        if (value > spModbusTcp)
            return exception(kIllegalValue);
        FSwitchTo = value;
        return std::vector<std::uint8_t>(pdu.begin(), pdu.begin() + 5);
    default:
        meaning = "function " + std::to_string(function);
        return exception(kIllegalFunction);
    }
}
