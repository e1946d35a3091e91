#pragma once

#include "mbus/MBusHex.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

// Test vectors are written as hex text; a typo in one must fail loudly.
inline std::vector<std::uint8_t> Bytes(const std::string &hex)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(MBusHexToBytes(hex, bytes)) << "not hex: " << hex;
    return bytes;
}

// A readable test name from a case's description.
inline std::string CaseName(std::string name)
{
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

inline std::string Hex(const std::uint8_t *bytes, int count)
{
    return MBusBytesToHex(bytes, count);
}

template <std::size_t N>
std::string Hex(const std::array<std::uint8_t, N> &bytes, int count)
{
    return MBusBytesToHex(bytes.data(), count);
}
