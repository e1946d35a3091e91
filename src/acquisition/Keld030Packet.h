#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The packet framing of a KELD-030 network adapter. A data packet is the
// fixed header 10 01 00 00 10 1F, the type 28 00, the start mark 10 02, the
// device bytes with every 10 sent twice, the end mark 10 03 and a
// CRC-16/XMODEM, high byte first, over everything from offset 2 up to the 03
// of the end mark.

// Sent once when the adapter has connected; its CRC is F5 2B.
inline constexpr std::array<std::uint8_t, 14> kKeld030ConnectPacket = {
    0x10, 0x01, 0x00, 0x00, 0x10, 0x1F, 0x3E, 0x10, 0x02, 0x00, 0x10, 0x03, 0xF5, 0x2B};

// The shortest packet: a data packet without device bytes.
inline constexpr int kKeld030MinPacket = 14;

// CRC-16/XMODEM: polynomial 0x1021, start 0, no reflection, no final XOR.
std::uint16_t Keld030Crc(std::span<const std::uint8_t> bytes);

// The data packet that carries payload.
std::vector<std::uint8_t> Keld030Packet(std::span<const std::uint8_t> payload);

// Whether raw is one whole packet: long enough, and its last two bytes are
// the CRC of the rest. A packet still arriving, truncated or damaged is not.
bool Keld030Complete(std::span<const std::uint8_t> raw);

// The device bytes of a complete packet, each doubled 10 taken once, into
// destination (as many as fit); answers how many.
int Keld030Unstuff(std::span<const std::uint8_t> packet, std::span<std::uint8_t> destination);

// The device bytes of every whole data packet in raw, one after another,
// into destination (as many as fit): a late packet and the next one can
// arrive together. A damaged packet is stepped over and counted in damaged;
// a packet still arriving at the end is left for a later read.
int Keld030Payloads(std::span<const std::uint8_t> raw, std::span<std::uint8_t> destination, int &damaged);
