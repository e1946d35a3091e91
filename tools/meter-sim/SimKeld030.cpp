// A KELD-030 network adapter in front of the simulated meter: it has
// connected to the program, answers the program's connect packet, takes
// the meter's requests out of data packets and sends each answer back in
// one, damaged on request.

#include "SimAdapters.h"

#include "SimLine.h"
#include "SimLog.h"
#include "SimOptions.h"

#include <algorithm>
#include <thread>

namespace {

// Inside a payload each 10 byte is sent twice, and a single 10 followed by kStx or kEtx marks
// where the payload begins or ends.
constexpr std::uint8_t kDle = 0x10;
// Every packet starts with these six bytes; TakePacket finds packets by searching for them, and
// the checksum skips only the first two.
constexpr std::uint8_t kHeader[] = {0x10, 0x01, 0x00, 0x00, 0x10, 0x1F};
constexpr std::uint8_t kConnectType = 0x3E;
constexpr std::uint8_t kDataType[] = {0x28, 0x00};
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;
constexpr std::uint8_t kConnectReply = 0x01;   // what the adapter puts in its reply
constexpr std::size_t kTruncated = 3;          // bytes a truncated packet lacks

// CRC-16/XMODEM, bit by bit.
std::uint16_t Crc(std::span<const std::uint8_t> bytes)
{
    // Starts at zero with no final XOR, and the caller sends the result high byte first.
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= std::uint16_t(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
    }
    return crc;
}

// A packet of the given type around the payload, 10 doubled inside it.
std::vector<std::uint8_t> Wrap(std::span<const std::uint8_t> type, std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> packet;
    // The reserve assumes every payload byte might be doubled, and the six extra cover the end
    // marks and the checksum; a data packet with a 3-byte payload holding no 10 is 6 + 2 + 2 + 3 +
    // 2 + 2 = 17 bytes.
    packet.reserve(std::size(kHeader) + type.size() + 2 * payload.size() + 6);
    packet.insert(packet.end(), std::begin(kHeader), std::end(kHeader));
    packet.insert(packet.end(), type.begin(), type.end());
    packet.insert(packet.end(), {kDle, kStx});
    for (const std::uint8_t byte : payload) {
        packet.push_back(byte);
        if (byte == kDle)
            packet.push_back(kDle);
    }
    packet.insert(packet.end(), {kDle, kEtx});
    // The checksum covers everything from the third header byte through the end mark, after
    // doubling; TakePacket checks the same range, so the two must change together.
    const std::uint16_t crc = Crc(std::span(packet).subspan(2));
    packet.insert(packet.end(), {std::uint8_t(crc >> 8), std::uint8_t(crc)});
    return packet;
}

// Receive unpacks what the program sends and Write packs each meter answer; FRaw persists across
// Receive calls, so a packet may arrive in pieces.
class TSimKeld030 : public TSimLine {
public:
    TSimKeld030(std::unique_ptr<TSimLine> line, const TSimOptions &options, TSimLog &log)
        : FLine(std::move(line)), FFaults(options.keld030.faults), FSplitPause(options.splitPauseMs), FLog(log)
    {
    }

    std::string Name() const override { return FLine->Name(); }

    // The meter's requests: the payloads of the data packets completed now.
    std::vector<std::uint8_t> Receive(int timeoutMs) override
    {
        const std::vector<std::uint8_t> bytes = FLine->Receive(timeoutMs);
        // New bytes go after whatever partial packet earlier calls left in FRaw.
        FRaw.insert(FRaw.end(), bytes.begin(), bytes.end());
        std::vector<std::uint8_t> requests;
        // Every complete packet is taken in turn: payloads of several data packets in one read
        // come back joined, and an incomplete tail waits for the next call.
        while (TakePacket(requests)) {
        }
        return requests;
    }

    // One answer of the meter, one packet.
    void Write(std::span<const std::uint8_t> bytes) override
    {
        // Answers are numbered from 1, so a fault whose at is 3 damages only the third answer,
        // while at 0 damages every one.
        ++FAnswers;
        std::vector<std::uint8_t> packet = Wrap(kDataType, bytes);
        std::size_t splitAt = 0;
        // Faults apply in list order to the same packet: a truncation listed before a split halves
        // the shortened packet, so 17 bytes become 14 and go out as 7 and 7.
        for (const TKeldFault &fault : FFaults) {
            if (fault.at != 0 && fault.at != FAnswers)
                continue;
            if (fault.kind == TKeldFault::Crc) {
                // Flipping the last byte spoils the low checksum byte.
                packet.back() ^= 0xFF;
                FLog.Note("adapter: packet CRC damaged");
            } else if (fault.kind == TKeldFault::Truncate) {
                packet.resize(packet.size() - kTruncated);
                FLog.Note("adapter: packet truncated");
            } else {
                // Any other fault kind splits the packet; 17 bytes go out as 8, then 9.
                splitAt = packet.size() / 2;
            }
        }
        if (splitAt == 0) {
            FLine->Write(packet);
            FLog.Sent(packet, "adapter: data packet");
            return;
        }
        const std::span<const std::uint8_t> whole = packet;
        FLine->Write(whole.first(splitAt));
        FLog.Sent(whole.first(splitAt), "adapter: data packet, first part");
        // The pause blocks the calling thread, so the program sees the first part alone for
        // FSplitPause ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(FSplitPause));
        FLine->Write(whole.subspan(splitAt));
        FLog.Sent(whole.subspan(splitAt), "adapter: the rest after " + std::to_string(FSplitPause) + " ms");
    }

private:
    // Takes the first whole packet off FRaw: false when none is complete yet.
    bool TakePacket(std::vector<std::uint8_t> &requests)
    {
        // Bytes ahead of the first header are dropped; when FRaw holds no complete header at all,
        // the whole buffer is dropped.
        const auto start = std::search(FRaw.begin(), FRaw.end(), std::begin(kHeader), std::end(kHeader));
        Drop(std::size_t(start - FRaw.begin()), "not a packet");
        std::size_t i = std::size(kHeader);
        if (FRaw.size() < i + 1)
            return false;
        // A type byte equal to kConnectType is a one-byte connect type; anything else is read as
        // the two-byte data type.
        const bool connect = FRaw[i] == kConnectType;
        i += connect ? 1 : std::size(kDataType);
        if (FRaw.size() < i + 2)
            return false;
        // Dropping one byte spoils this header's match, so the next search finds a later header;
        // returning true keeps Receive's loop going.
        if ((!connect && FRaw[7] != kDataType[1]) || FRaw[i] != kDle || FRaw[i + 1] != kStx) {
            Drop(1, "packet of unknown type");
            return true;
        }
        std::vector<std::uint8_t> payload;
        // Undoes the doubling: a 10 followed by kEtx ends the payload, and a 10 followed by any
        // other byte yields that byte, so 10 10 becomes one 10.
        for (i += 2;; ++i) {
            // Each step may read two bytes; if they are not both there yet, nothing leaves FRaw
            // and the payload is rebuilt from the start on the next call.
            if (i + 1 >= FRaw.size())
                return false;
            if (FRaw[i] != kDle) {
                payload.push_back(FRaw[i]);
                continue;
            }
            if (FRaw[++i] == kEtx)
                break;
            payload.push_back(FRaw[i]);
        }
        // i is at the end mark, and the two checksum bytes must follow it before the packet can be
        // judged.
        if (FRaw.size() < i + 3)
            return false;
        const std::size_t end = i + 3;
        const std::uint16_t carried = std::uint16_t(FRaw[i + 1] << 8 | FRaw[i + 2]);
        // Starting at index 2 with length i - 1 reaches index i, the end mark, which is the range
        // Wrap checksums.
        const bool sound = carried == Crc(std::span(FRaw).subspan(2, i - 1));
        const std::vector<std::uint8_t> packet(FRaw.begin(), FRaw.begin() + std::ptrdiff_t(end));
        // The packet leaves FRaw whatever its checksum, so a damaged one is not read again.
        FRaw.erase(FRaw.begin(), FRaw.begin() + std::ptrdiff_t(end));
        if (!sound) {
            FLog.Received(packet, "adapter: packet with a wrong CRC, dropped");
        } else if (connect) {
            FLog.Received(packet, "adapter: connect packet");
            // The adapter answers the connect packet itself, and it never reaches the meter.
            const std::vector<std::uint8_t> reply = Wrap(std::span(&kConnectType, 1), std::span(&kConnectReply, 1));
            FLine->Write(reply);
            FLog.Sent(reply, "adapter: connect reply");
        } else {
            FLog.Note("adapter: data packet of " + std::to_string(payload.size()) + " bytes");
            requests.insert(requests.end(), payload.begin(), payload.end());
        }
        return true;
    }

    void Drop(std::size_t count, const std::string &why)
    {
        if (count == 0)
            return;
        // Dropped bytes are logged as received, so the byte totals still count them.
        FLog.Received(std::span(FRaw).first(count), "adapter: " + why);
        FRaw.erase(FRaw.begin(), FRaw.begin() + std::ptrdiff_t(count));
    }

    std::unique_ptr<TSimLine> FLine;
    std::vector<TKeldFault> FFaults;
    int FSplitPause;
    TSimLog &FLog;
    std::vector<std::uint8_t> FRaw;
    int FAnswers = 0;
};

} // namespace

std::unique_ptr<TSimLine> MakeKeld030(std::unique_ptr<TSimLine> line, const TSimOptions &options, TSimLog &log)
{
    return std::make_unique<TSimKeld030>(std::move(line), options, log);
}
