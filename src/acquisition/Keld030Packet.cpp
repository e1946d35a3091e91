#include "acquisition/Keld030Packet.h"

namespace {

constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kDataHeader[] = {0x10, 0x01, 0x00, 0x00, 0x10, 0x1F, 0x28, 0x00, 0x10, 0x02};
constexpr std::uint8_t kEndMark[] = {0x10, 0x03};
constexpr std::size_t kCrcFrom = 2;      // the CRC leaves out the first two bytes
constexpr std::size_t kPayloadAt = 10;
constexpr std::size_t kTrailer = 4;      // end mark and CRC
constexpr std::uint8_t kEnd = 0x03;
constexpr std::size_t kTypeAt = 6;

// The size of the packet that starts raw: 0 while its end has not come.
std::size_t PacketSize(std::span<const std::uint8_t> raw)
{
    for (std::size_t i = kCrcFrom; i + 1 < raw.size(); ++i) {
        if (raw[i] != kDle)
            continue;
        if (raw[i + 1] == kEnd)
            return i + 2 + 2 <= raw.size() ? i + 2 + 2 : 0;
        ++i;   // a doubled 10, or the mark of the type or of the payload
    }
    return 0;
}

constexpr std::array<std::uint16_t, 256> CrcTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[i] = std::uint16_t(crc);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = CrcTable();

} // namespace

std::uint16_t Keld030Crc(std::span<const std::uint8_t> bytes)
{
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes)
        crc = std::uint16_t((crc << 8) ^ kCrcTable[((crc >> 8) ^ byte) & 0xFF]);
    return crc;
}

std::vector<std::uint8_t> Keld030Packet(std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> packet(std::begin(kDataHeader), std::end(kDataHeader));
    packet.reserve(packet.size() + 2 * payload.size() + kTrailer);
    for (const std::uint8_t byte : payload) {
        if (byte == kDle)
            packet.push_back(kDle);
        packet.push_back(byte);
    }
    packet.insert(packet.end(), std::begin(kEndMark), std::end(kEndMark));
    const std::uint16_t crc = Keld030Crc(std::span(packet).subspan(kCrcFrom));
    packet.push_back(std::uint8_t(crc >> 8));
    packet.push_back(std::uint8_t(crc & 0xFF));
    return packet;
}

bool Keld030Complete(std::span<const std::uint8_t> raw)
{
    if (raw.size() < std::size_t(kKeld030MinPacket))
        return false;
    const std::size_t crcAt = raw.size() - 2;
    const std::uint16_t carried = std::uint16_t(raw[crcAt] << 8 | raw[crcAt + 1]);
    return carried == Keld030Crc(raw.subspan(kCrcFrom, crcAt - kCrcFrom));
}

int Keld030Unstuff(std::span<const std::uint8_t> packet, std::span<std::uint8_t> destination)
{
    if (packet.size() < std::size_t(kKeld030MinPacket))
        return 0;
    // The walk takes the 03 of the end mark as its last byte; it is not counted.
    const std::size_t last = packet.size() - kTrailer;
    std::size_t i = kPayloadAt;
    std::size_t j = 0;
    for (; i <= last && j < destination.size(); ++i, ++j) {
        if (packet[i] == kDle)
            ++i;
        destination[j] = packet[i];
    }
    const bool walkedToEnd = i > last;
    return int(j) - (walkedToEnd && j > 0 ? 1 : 0);
}

int Keld030Payloads(std::span<const std::uint8_t> raw, std::span<std::uint8_t> destination, int &damaged)
{
    int taken = 0;
    std::size_t at = 0;
    while (at + 1 < raw.size()) {
        if (raw[at] != kDle || raw[at + 1] != kDataHeader[1]) {   // not a packet's start: noise
            ++at;
            continue;
        }
        const std::size_t size = PacketSize(raw.subspan(at));
        if (size == 0)
            break;
        const std::span<const std::uint8_t> packet = raw.subspan(at, size);
        if (!Keld030Complete(packet))
            ++damaged;
        else if (packet[kTypeAt] == kDataHeader[kTypeAt])
            taken += Keld030Unstuff(packet, destination.subspan(std::size_t(taken)));
        at += size;
    }
    return taken;
}
