#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The configuration of a GLT-2 V3 or ZMV-1 v2, 308 bytes: First (120 bytes)
// then Second (188 bytes), each as the device sends it. The device sends
// Second in the first telegram and First in the second. The bytes are kept
// and stored as they came; the accessors read the fields little-endian.
struct TGLT3Config {
    static constexpr int kFirstSize = 120;
    static constexpr int kSecondSize = 188;
    static constexpr int kSize = kFirstSize + kSecondSize;
    std::array<std::uint8_t, kSize> Raw{};

    std::span<std::uint8_t, kFirstSize> First() { return std::span(Raw).first<kFirstSize>(); }
    std::span<std::uint8_t, kSecondSize> Second() { return std::span(Raw).last<kSecondSize>(); }

    std::uint32_t DeviceNumber() const { return Field("DeviceNumber"); }
    std::uint8_t MainCode1() const { return std::uint8_t(Field("MainCode1")); }
    std::uint8_t MainCode2() const { return std::uint8_t(Field("MainCode2")); }
    // Firmware after 3.4 sends a frame length and checksum that hold.
    bool NewFirmware() const { return MainCode1() > 3 || (MainCode1() == 3 && MainCode2() > 4); }

    // Any field by its name ("PactT3", "UART1SpeedCode"); throws
    // std::out_of_range for a name the configuration has not.
    std::uint32_t Field(std::string_view name) const;

    bool operator==(const TGLT3Config &) const = default;
};

// One field of the configuration: its name, where it lies in Raw, and its
// size (1, 2 or 4 bytes).
struct TGLT3ConfigField {
    std::string name;
    int offset;
    int size;
};

// Every named field in the order of the bytes. Two bytes at the end of
// Second carry no field.
const std::vector<TGLT3ConfigField> &Glt3ConfigFields();
