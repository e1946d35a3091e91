#include "mbus/MBusDataField.h"

namespace {

// payload bytes = (LVAR - first) * step + base
struct TLvarRange {
    std::uint8_t first;
    std::uint8_t last;
    TLvarKind kind;
    int step;
    int base;
};

constexpr TLvarRange kLvarRanges[] = {
    {0x00, 0xBF, TLvarKind::Text, 1, 0},        // 8-bit characters
    {0xC0, 0xC9, TLvarKind::PositiveBcd, 1, 0}, // two digits per byte
    {0xD0, 0xD9, TLvarKind::NegativeBcd, 1, 0},
    {0xE0, 0xEF, TLvarKind::Binary, 1, 0},
    {0xF0, 0xF4, TLvarKind::Binary, 4, 16},     // 16 to 32 bytes
    {0xF5, 0xF5, TLvarKind::Binary, 0, 48},
    {0xF6, 0xF6, TLvarKind::Binary, 0, 64},
};

} // namespace

TLvar MBusLvar(std::uint8_t lvar)
{
    for (const TLvarRange &range : kLvarRanges) {
        if (lvar >= range.first && lvar <= range.last)
            return {range.kind, (lvar - range.first) * range.step + range.base};
    }
    return {TLvarKind::Reserved, 0};
}
