#include "protocols/Glt2Record.h"

#include <variant>

namespace {

using TDoubleField = double TGLT2RealRec::*;
using TWordField = std::uint16_t TGLT2RealRec::*;
using TCountField = std::int32_t TGLT2RealRec::*;
using TChannel = std::variant<std::monostate, TDoubleField, TWordField, TCountField>;

// The record's field of each channel bit, in the GLT-2 numbering.
const std::array<TChannel, 49> kChannels = {
    std::monostate{},
    &TGLT2RealRec::E1, &TGLT2RealRec::E2, &TGLT2RealRec::E3, &TGLT2RealRec::E4,
    &TGLT2RealRec::V1, &TGLT2RealRec::V2, &TGLT2RealRec::SUBV2, &TGLT2RealRec::V3, &TGLT2RealRec::V4,
    &TGLT2RealRec::V5, &TGLT2RealRec::P1, &TGLT2RealRec::P2, &TGLT2RealRec::P3,
    &TGLT2RealRec::Q1, &TGLT2RealRec::Q2, &TGLT2RealRec::Q3, &TGLT2RealRec::Q4, &TGLT2RealRec::Q5,
    &TGLT2RealRec::T1, &TGLT2RealRec::T2, &TGLT2RealRec::T3, &TGLT2RealRec::T4, &TGLT2RealRec::T5,
    &TGLT2RealRec::pp1, &TGLT2RealRec::pp2, &TGLT2RealRec::pp3, &TGLT2RealRec::pp4, &TGLT2RealRec::pp5,
    &TGLT2RealRec::Error1, &TGLT2RealRec::Error2, &TGLT2RealRec::Error3,
    &TGLT2RealRec::Ton, &TGLT2RealRec::Trun, &TGLT2RealRec::T1run, &TGLT2RealRec::T2run,
    &TGLT2RealRec::TSUM, &TGLT2RealRec::TSUM1, &TGLT2RealRec::TSUM2,
    &TGLT2RealRec::TQMAX1, &TGLT2RealRec::TQMAX2, &TGLT2RealRec::TQMAX3, &TGLT2RealRec::TQMAX4,
    &TGLT2RealRec::TQMIN1, &TGLT2RealRec::TQMIN2, &TGLT2RealRec::TQMIN3, &TGLT2RealRec::TQMIN4,
    &TGLT2RealRec::T12MIN, &TGLT2RealRec::T34MIN,
};

} // namespace

double ChannelValue(const TGLT2RealRec &record, int bit)
{
    if (bit < 0 || bit >= int(kChannels.size()))
        return 0;
    return std::visit([&](auto field) -> double {
        if constexpr (std::is_same_v<decltype(field), std::monostate>)
            return 0;
        else
            return double(record.*field);
    }, kChannels[bit]);
}

void SetChannelValue(TGLT2RealRec &record, int bit, double value)
{
    if (bit < 0 || bit >= int(kChannels.size()))
        return;
    std::visit([&](auto field) {
        if constexpr (!std::is_same_v<decltype(field), std::monostate>) {
            using T = std::remove_reference_t<decltype(record.*field)>;
            record.*field = T(value);
        }
    }, kChannels[bit]);
}
