#include "protocols/glt2/Glt2Record.h"

#include <cmath>
#include <limits>
#include <variant>

namespace {

using TSlot = std::variant<std::monostate, double TGLT2RealRec::*, std::uint16_t TGLT2RealRec::*,
                           std::int32_t TGLT2RealRec::*>;
using R = TGLT2RealRec;

// The field of each bit, in the order of kGlt2FieldNames.
const TSlot kSlots[] = {
    std::monostate{},
    &R::E1, &R::E2, &R::E3, &R::E4, &R::V1, &R::V2, &R::SUBV2, &R::V3, &R::V4, &R::V5, &R::P1, &R::P2, &R::P3,
    &R::Q1, &R::Q2, &R::Q3, &R::Q4, &R::Q5, &R::T1, &R::T2, &R::T3, &R::T4, &R::T5,
    &R::pp1, &R::pp2, &R::pp3, &R::pp4, &R::pp5,
    &R::Error1, &R::Error2, &R::Error3,
    &R::Ton, &R::Trun, &R::T1run, &R::T2run, &R::TSUM, &R::TSUM1, &R::TSUM2,
    &R::TQMAX1, &R::TQMAX2, &R::TQMAX3, &R::TQMAX4, &R::TQMIN1, &R::TQMIN2, &R::TQMIN3, &R::TQMIN4,
    &R::T12MIN, &R::T34MIN,
};
static_assert(std::size(kSlots) == kGlt2FieldNames.size());

const TSlot &Slot(int bit)
{
    static const TSlot none;
    return bit >= 0 && bit < int(std::size(kSlots)) ? kSlots[bit] : none;
}

template <typename... F>
struct TOverload : F... {
    using F::operator()...;
};
template <typename... F>
TOverload(F...) -> TOverload<F...>;

} // namespace

double ChannelValue(const TGLT2RealRec &record, int bit)
{
    if (bit >= 0 && bit < 64 && (record.Missing & FieldBit(bit)))
        return std::numeric_limits<double>::quiet_NaN();
    return std::visit(TOverload{[](std::monostate) { return 0.0; },
                                [&record](auto member) { return double(record.*member); }},
                      Slot(bit));
}

void SetChannelValue(TGLT2RealRec &record, int bit, double value)
{
    const bool number = std::isfinite(value);
    if (!number && !std::holds_alternative<std::monostate>(Slot(bit)))
        record.Missing |= FieldBit(bit);
    std::visit(TOverload{[](std::monostate) {},
                         [&record, value, number](auto member) {
                             using T = std::remove_reference_t<decltype(record.*member)>;
                             // Integer fields keep the low bits of what they are given,
                             // as an assignment to a narrower type would.
                             if constexpr (std::is_same_v<T, double>)
                                 record.*member = value;
                             else
                                 record.*member = number ? T(std::int64_t(value)) : T(0);
                         }},
               Slot(bit));
}
