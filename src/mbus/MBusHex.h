#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Telegrams as hex text, the form of captures, test vectors and the decoder
// tool: pairs of hex digits, with blanks, tabs, colons, CR and LF anywhere
// ignored. False (bytes cleared) for any other character or an odd number
// of digits.
bool MBusHexToBytes(std::string_view text, std::vector<std::uint8_t> &bytes);

// Two upper-case digits per byte, no separators.
std::string MBusBytesToHex(const std::uint8_t *bytes, int count);
