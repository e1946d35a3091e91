#pragma once

#include "core/FieldInfo.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <variant>

// The fields of a flat record of the GLT-2 family by their bit: a list of
// member pointers, one per bit (none for the date), read and written as
// numbers. A record has a Missing mask of the fields that hold no value.

template <typename R>
using TRecordSlot = std::variant<std::monostate, double R::*, std::uint16_t R::*, std::int32_t R::*>;

namespace record_slots {

template <typename... F>
struct TOverload : F... {
    using F::operator()...;
};
template <typename... F>
TOverload(F...) -> TOverload<F...>;

template <typename R>
const TRecordSlot<R> &Slot(std::span<const TRecordSlot<R>> fields, int bit)
{
    static const TRecordSlot<R> none;
    return bit >= 0 && bit < int(fields.size()) ? fields[std::size_t(bit)] : none;
}

} // namespace record_slots

// The value of the field of a bit as a number: NaN when it is missing, 0 for
// a bit that names no field.
template <typename R>
double SlotValue(const R &record, std::span<const TRecordSlot<R>> fields, int bit)
{
    if (bit >= 0 && bit < 64 && (record.Missing & FieldBit(bit)))
        return std::numeric_limits<double>::quiet_NaN();
    return std::visit(record_slots::TOverload{[](std::monostate) { return 0.0; },
                                              [&record](auto member) { return double(record.*member); }},
                      record_slots::Slot(fields, bit));
}

// Stores a value into the field of a bit: integer fields take it converted
// to their type; a bit that names no field is left alone. NaN and the
// infinities make the field missing (a double field keeps the value itself,
// an integer field 0).
template <typename R>
void SetSlotValue(R &record, std::span<const TRecordSlot<R>> fields, int bit, double value)
{
    const TRecordSlot<R> &slot = record_slots::Slot(fields, bit);
    const bool number = std::isfinite(value);
    if (!number && !std::holds_alternative<std::monostate>(slot))
        record.Missing |= FieldBit(bit);
    std::visit(record_slots::TOverload{[](std::monostate) {},
                                       [&record, value, number](auto member) {
                                           using T = std::remove_reference_t<decltype(record.*member)>;
                                           // Integer fields keep the low bits of what they are given,
                                           // as an assignment to a narrower type would.
                                           if constexpr (std::is_same_v<T, double>)
                                               record.*member = value;
                                           else
                                               record.*member = number ? T(std::int64_t(value)) : T(0);
                                       }},
               slot);
}
