#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

class QDateTime;

// EN 13757 framing and variable data, written out by hand: the simulator is
// the reference the program's codec is tested against, so it shares none of it.

inline constexpr std::uint8_t kAck = 0xE5;
inline constexpr std::uint8_t kRspUd = 0x08;
inline constexpr std::uint8_t kCiVariableData = 0x72;
inline constexpr std::uint8_t kIdleFiller = 0x2F;

// The identity the variable data header carries.
struct TDeviceIdentity {
    std::uint32_t serial = 0;        // 8 decimal digits, sent as BCD
    std::uint16_t manufacturer = 0;  // three letters packed by EN 13757-3
    std::uint8_t version = 0;
    std::uint8_t medium = 0;
};

std::uint16_t ManufacturerCode(const char letters[3]);

// User data of one answer, record by record.
class TTelegram {
public:
    TTelegram(const TDeviceIdentity &id, std::uint8_t accessNumber);

    // A record of data field (the DIF's low nibble: 1-4, 6 integers of that
    // many bytes, 2 also for 16-bit two's complement) for a subunit, which
    // travels as one unit bit per DIFE, least significant first.
    void Integer(std::uint8_t dataField, unsigned subunit, std::span<const std::uint8_t> vif, std::int64_t value);
    void Integer(std::uint8_t dataField, unsigned subunit, std::initializer_list<std::uint8_t> vif,
                 std::int64_t value)
    {
        Integer(dataField, subunit, std::span(vif.begin(), vif.size()), value);
    }
    // A 32-bit real (data field 5).
    void Real(unsigned subunit, std::span<const std::uint8_t> vif, float value);
    void Real(unsigned subunit, std::initializer_list<std::uint8_t> vif, float value)
    {
        Real(subunit, std::span(vif.begin(), vif.size()), value);
    }
    // Bytes as they are: manufacturer data, fillers.
    void Raw(std::span<const std::uint8_t> bytes);

    int UserDataSize() const { return int(FUserData.size()); }
    // The long frame RSP_UD, CI 0x72, from the device at address.
    std::vector<std::uint8_t> Frame(std::uint8_t address) const;

private:
    void Header(std::uint8_t dataField, unsigned subunit, std::span<const std::uint8_t> vif);

    std::vector<std::uint8_t> FUserData;
};

// A long frame around user data.
std::vector<std::uint8_t> LongFrame(std::uint8_t c, std::uint8_t address, std::uint8_t ci,
                                    std::span<const std::uint8_t> userData);

// Type F date and time (EN 13757-3): minute, hour, day, month, year - 2000.
std::uint32_t TypeF(int year, int month, int day, int hour, int minute);
std::uint32_t TypeF(const QDateTime &t);
