#include "acquisition/Modbus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TCrcCase {
    std::vector<std::uint8_t> bytes;
    std::uint16_t crc;
};

// Examples from the published Modbus over serial line documents, and the probes of a reading.
TEST(ModbusCrc, KnownFrames)
{
    const TCrcCase cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 0xCDC5},
        {{0x11, 0x01, 0x00, 0x13, 0x00, 0x25}, 0x840E},
        {{0x01, 0x04, 0x00, 0x00, 0x00, 0x01}, 0xCA31},
        {{}, 0xFFFF},
    };
    for (const TCrcCase &c : cases)
        EXPECT_EQ(ModbusCrc(c.bytes), c.crc);
}

TEST(ModbusRequests, RtuEndsWithItsCrcLowByteFirstAndTcpCarriesTheHeader)
{
    const auto rtu = ModbusRtuRequest(0x01, kModbusReadInputRegisters, 0, 1);
    EXPECT_EQ(std::vector(rtu.begin(), rtu.end()),
              (std::vector<std::uint8_t>{0x01, 0x04, 0x00, 0x00, 0x00, 0x01, 0x31, 0xCA}));
    const auto write = ModbusRtuRequest(0x07, kModbusWriteSingleRegister, kProtocolRegister, 2);
    EXPECT_EQ(ModbusCrc(write), 0) << "a frame with its CRC checks to zero";

    const auto tcp = ModbusTcpRequest(0x0101, 0x05, kModbusWriteSingleRegister, kProtocolRegister, 1);
    EXPECT_EQ(std::vector(tcp.begin(), tcp.end()),
              (std::vector<std::uint8_t>{0x01, 0x01, 0x00, 0x00, 0x00, 0x06, 0x05, 0x06, 0x00, 0x01, 0x00, 0x01}));
}

} // namespace
