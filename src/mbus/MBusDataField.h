#pragma once

#include <array>
#include <cstdint>

// EN 13757-3 codings shared by the record splitters and the value text.

inline constexpr std::uint8_t kMBusExtensionBit = 0x80;
inline constexpr std::uint8_t kMBusDataFieldMask = 0x0F;

// DIFs of special functions (data field 0xF) that the splitters act on.
inline constexpr std::uint8_t kMBusManufacturerData = 0x0F;
inline constexpr std::uint8_t kMBusMoreRecordsFollow = 0x1F; // manufacturer data, more telegrams follow
inline constexpr std::uint8_t kMBusIdleFiller = 0x2F;

// A plain-text VIF, with or without its extension bit.
inline constexpr std::uint8_t kMBusPlainTextVif = 0x7C;

enum class TDataCoding : std::uint8_t { None, Unsigned, Signed, Real, Bcd, Variable, Special };

struct TDataField {
    TDataCoding coding;
    std::int8_t length; // value bytes; the variable and special codings carry their own
};

// By data field (DIF AND 0x0F). 1- to 3-byte integers stay unsigned: the
// protocol decoders correct the few signed values they know.
inline constexpr std::array<TDataField, 16> kMBusDataFields = {{
    {TDataCoding::None, 0},     // 0x0 no data
    {TDataCoding::Unsigned, 1}, // 0x1 8-bit integer
    {TDataCoding::Unsigned, 2}, // 0x2 16-bit integer
    {TDataCoding::Unsigned, 3}, // 0x3 24-bit integer
    {TDataCoding::Signed, 4},   // 0x4 32-bit integer
    {TDataCoding::Real, 4},     // 0x5 32-bit real
    {TDataCoding::Signed, 6},   // 0x6 48-bit integer
    {TDataCoding::Signed, 8},   // 0x7 64-bit integer
    {TDataCoding::None, 0},     // 0x8 selection for readout
    {TDataCoding::Bcd, 1},      // 0x9 2 digits
    {TDataCoding::Bcd, 2},      // 0xA 4 digits
    {TDataCoding::Bcd, 3},      // 0xB 6 digits
    {TDataCoding::Bcd, 4},      // 0xC 8 digits
    {TDataCoding::Variable, 0}, // 0xD LVAR byte, then the payload
    {TDataCoding::Bcd, 6},      // 0xE 12 digits
    {TDataCoding::Special, 0},  // 0xF special functions
}};

inline const TDataField &MBusDataField(std::uint8_t dif)
{
    return kMBusDataFields[dif & kMBusDataFieldMask];
}

// What an LVAR byte announces.
enum class TLvarKind : std::uint8_t { Reserved, Text, PositiveBcd, NegativeBcd, Binary };

struct TLvar {
    TLvarKind kind;
    int length; // payload bytes after the LVAR byte
};

// Payload of a variable-length value by its LVAR byte (EN 13757-3:2013).
TLvar MBusLvar(std::uint8_t lvar);
