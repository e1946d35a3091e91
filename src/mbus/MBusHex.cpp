#include "mbus/MBusHex.h"

namespace {

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool Ignored(char c)
{
    return c == ' ' || c == '\t' || c == ':' || c == '\r' || c == '\n';
}

} // namespace

bool MBusHexToBytes(std::string_view text, std::vector<std::uint8_t> &bytes)
{
    bytes.clear();
    int high = -1;
    for (char c : text) {
        if (Ignored(c))
            continue;
        const int digit = DigitValue(c);
        if (digit < 0) {
            bytes.clear();
            return false;
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0)
        bytes.clear();
    return high < 0;
}

std::string MBusBytesToHex(const std::uint8_t *bytes, int count)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}
