#include "protocols/glt2/Glt2Record.h"

#include "protocols/RecordSlots.h"

namespace {

using R = TGLT2RealRec;

// The field of each bit, in the order of kGlt2FieldNames.
const TRecordSlot<R> kSlots[] = {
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

} // namespace

double ChannelValue(const TGLT2RealRec &record, int bit)
{
    return SlotValue<R>(record, kSlots, bit);
}

void SetChannelValue(TGLT2RealRec &record, int bit, double value)
{
    SetSlotValue<R>(record, kSlots, bit, value);
}
