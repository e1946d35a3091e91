#include "acquisition/Modbus.h"

namespace {

constexpr std::array<std::uint16_t, 256> CrcTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        table[i] = std::uint16_t(crc);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = CrcTable();

constexpr std::uint8_t High(std::uint16_t value) { return std::uint8_t(value >> 8); }
constexpr std::uint8_t Low(std::uint16_t value) { return std::uint8_t(value & 0xFF); }

} // namespace

std::uint16_t ModbusCrc(std::span<const std::uint8_t> bytes)
{
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : bytes)
        crc = std::uint16_t((crc >> 8) ^ kCrcTable[(crc ^ byte) & 0xFF]);
    return crc;
}

std::array<std::uint8_t, 8> ModbusRtuRequest(std::uint8_t unit, std::uint8_t function, std::uint16_t reg,
                                             std::uint16_t value)
{
    std::array<std::uint8_t, 8> frame = {unit, function, High(reg), Low(reg), High(value), Low(value), 0, 0};
    const std::uint16_t crc = ModbusCrc(std::span(frame).first(6));
    frame[6] = Low(crc);
    frame[7] = High(crc);
    return frame;
}

std::array<std::uint8_t, 12> ModbusTcpRequest(std::uint16_t transaction, std::uint8_t unit,
                                              std::uint8_t function, std::uint16_t reg, std::uint16_t value)
{
    return {High(transaction), Low(transaction), 0x00, 0x00, 0x00, 0x06, unit,
            function,          High(reg),        Low(reg), High(value), Low(value)};
}
