#pragma once

#include <array>
#include <cstdint>
#include <span>

// The few Modbus requests a reading makes: the probe that tells which
// protocol a meter speaks and the write that switches it (the meter keeps
// its protocol in holding register 1: 0 M-Bus, 1 Modbus RTU, 2 Modbus TCP).

inline constexpr std::uint8_t kModbusReadInputRegisters = 0x04;
inline constexpr std::uint8_t kModbusWriteSingleRegister = 0x06;
inline constexpr std::uint16_t kProtocolRegister = 1;

// Answer lengths: read of one register; write echo. RTU carries a CRC,
// TCP a 7-byte header instead.
inline constexpr int kRtuReadOneAnswer = 7;
inline constexpr int kRtuWriteAnswer = 8;
inline constexpr int kTcpReadOneAnswer = 11;
inline constexpr int kTcpWriteAnswer = 12;

// CRC-16 of Modbus over serial line (reflected polynomial 0xA001, start
// 0xFFFF); it travels low byte first.
std::uint16_t ModbusCrc(std::span<const std::uint8_t> bytes);

// unit, function, register and value, then the CRC.
std::array<std::uint8_t, 8> ModbusRtuRequest(std::uint8_t unit, std::uint8_t function, std::uint16_t reg,
                                             std::uint16_t value);
// The 7-byte header (transaction, protocol 0, length 6, unit), then function,
// register and value.
std::array<std::uint8_t, 12> ModbusTcpRequest(std::uint16_t transaction, std::uint8_t unit,
                                              std::uint8_t function, std::uint16_t reg, std::uint16_t value);
