// libFuzzer target of the KELD-030 packet reader: each input is taken as
// what arrived since a request. A packet is complete or not; a complete one
// unstuffs into any destination without writing past it, and never into
// more bytes than it carried. The input as device bytes must come back
// whole through a packet of its own.

#include "acquisition/Keld030Packet.h"

#include <algorithm>
#include <array>

#define KELD_CHECK(condition) ((condition) ? void() : __builtin_trap())

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::span<const std::uint8_t> raw(bytes, size);
    if (Keld030Complete(raw)) {
        std::array<std::uint8_t, 601> destination{};
        const int n = Keld030Unstuff(raw, destination);
        KELD_CHECK(n >= 0 && std::size_t(n) <= size);
        std::vector<std::uint8_t> small(size % 7);
        KELD_CHECK(std::size_t(Keld030Unstuff(raw, small)) <= small.size());
    }
    if (size <= 290) {
        const std::vector<std::uint8_t> packet = Keld030Packet(raw);
        KELD_CHECK(Keld030Complete(packet));
        std::array<std::uint8_t, 601> back{};
        const int n = Keld030Unstuff(packet, back);
        KELD_CHECK(std::size_t(n) == size && std::equal(raw.begin(), raw.end(), back.begin()));
    }
    return 0;
}
