/*
 * Builds the user data of an EN 13757-3 variable-data answer byte by byte and wraps it in a long
 * frame. The constructor writes the fixed 12-byte header (serial, manufacturer, version, medium,
 * access number, status, signature). Integer, Real and Raw then append records in call order, and
 * Frame wraps the bytes through LongFrame, which adds the length, checksum and stop byte.
 * ManufacturerCode and TypeF pack values into the fields the records carry.
 */
#include "Telegram.h"

#include <QDateTime>

#include <bit>
#include <cstring>

// Each letter minus 64 takes five bits, with the first letter highest: "ABC" gives 1<<10 | 2<<5 |
// 3 = 1091. Only upper-case letters fit in five bits.
std::uint16_t ManufacturerCode(const char letters[3])
{
    return std::uint16_t(((letters[0] - 64) << 10) | ((letters[1] - 64) << 5) | (letters[2] - 64));
}

TTelegram::TTelegram(const TDeviceIdentity &id, std::uint8_t accessNumber)
{
    std::uint32_t serial = id.serial;
    // Two decimal digits go into each byte: 12345678 is written as 0x78 0x56 0x34 0x12. Digits
    // beyond the eighth are dropped.
    for (int i = 0; i < 4; ++i) {   // BCD, least significant byte first
        const unsigned two = serial % 100;
        serial /= 100;
        FUserData.push_back(std::uint8_t((two / 10) << 4 | two % 10));
    }
    FUserData.push_back(std::uint8_t(id.manufacturer & 0xFF));
    FUserData.push_back(std::uint8_t(id.manufacturer >> 8));
    FUserData.push_back(id.version);
    FUserData.push_back(id.medium);
    FUserData.push_back(accessNumber);
    FUserData.push_back(0x00);   // status: no error
    FUserData.push_back(0x00);   // signature
    FUserData.push_back(0x00);
}

void TTelegram::Header(std::uint8_t dataField, unsigned subunit, std::span<const std::uint8_t> vif)
{
    // One DIFE is written per bit of the subunit, so subunit 0 adds none and leaves the DIF
    // extension bit clear. For subunit 2 the DIF gets 0x80, the first DIFE is 0x80 (more follow,
    // unit bit 0) and the second is 0x40 (last, unit bit 1).
    const int difes = std::bit_width(subunit);
    FUserData.push_back(std::uint8_t(dataField | (difes > 0 ? 0x80 : 0)));
    for (int i = 0; i < difes; ++i) {
        const bool last = i == difes - 1;
        const bool unitBit = (subunit >> i) & 1;
        FUserData.push_back(std::uint8_t((last ? 0 : 0x80) | (unitBit ? 0x40 : 0)));
    }
    FUserData.insert(FUserData.end(), vif.begin(), vif.end());
}

void TTelegram::Integer(std::uint8_t dataField, unsigned subunit, std::span<const std::uint8_t> vif,
                        std::int64_t value)
{
    Header(dataField, subunit, vif);
    // The byte count is the data field, and the value is written least significant byte first as
    // truncated two's complement: -2 in field 2 gives 0xFE 0xFF.
    const int length = dataField == 6 ? 6 : dataField;
    const auto bits = std::uint64_t(value);
    for (int i = 0; i < length; ++i)
        FUserData.push_back(std::uint8_t(bits >> (8 * i)));
}

void TTelegram::Real(unsigned subunit, std::span<const std::uint8_t> vif, float value)
{
    Header(5, subunit, vif);
    // Sends the IEEE single-precision bits least significant byte first.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        FUserData.push_back(std::uint8_t(bits >> (8 * i)));
}

void TTelegram::Raw(std::span<const std::uint8_t> bytes)
{
    FUserData.insert(FUserData.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> TTelegram::Frame(std::uint8_t address) const
{
    return LongFrame(kRspUd, address, kCiVariableData, FUserData);
}

std::vector<std::uint8_t> LongFrame(std::uint8_t c, std::uint8_t address, std::uint8_t ci,
                                    std::span<const std::uint8_t> userData)
{
    // L counts the C, A and CI bytes plus the user data, and it is written twice as the format
    // requires.
    const auto length = std::uint8_t(userData.size() + 3);
    std::vector<std::uint8_t> frame = {0x68, length, length, 0x68, c, address, ci};
    frame.insert(frame.end(), userData.begin(), userData.end());
    std::uint8_t sum = 0;
    // The checksum is the byte sum, modulo 256, from the C field through the last user data byte.
    // The start bytes and L are left out.
    for (std::size_t i = 4; i < frame.size(); ++i)
        sum = std::uint8_t(sum + frame[i]);
    frame.push_back(sum);
    frame.push_back(0x16);
    return frame;
}

std::uint32_t TypeF(int year, int month, int day, int hour, int minute)
{
    const int y = year - 2000;
    // Minute sits in bits 0-5, hour from bit 8, day from bit 16, year bits 0-2 at 21, month at 24,
    // and year bits 3-6 at 28. For 2024-03-15 10:30, y = 24 gives 0x330F0A1E.
    return std::uint32_t(minute) | std::uint32_t(hour) << 8 | std::uint32_t(day) << 16 | std::uint32_t(y & 7) << 21
         | std::uint32_t(month) << 24 | std::uint32_t(y >> 3) << 28;
}

std::uint32_t TypeF(const QDateTime &t)
{
    // Seconds are dropped because type F carries only minutes.
    return TypeF(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute());
}
