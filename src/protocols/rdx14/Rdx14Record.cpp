/*
 * Turns one split M-Bus reading of the RDX-14 into a TRDX14Rec. Entry picks the value entry of
 * each record from its VIF and, for temperatures, its DIF; kFields maps entries 1 to 7 onto the
 * fields T1 to V2. DecodeRdx14Record fills those fields and records, per filled entry, its mask
 * bit in list and its VIF in codes. Rdx14ChannelEntry undoes Rdx14ChannelMask.
 */
#include "protocols/rdx14/Rdx14Record.h"

#include "mbus/MBus.h"
#include "protocols/glt2/Glt2Decode.h"

#include <algorithm>
#include <bit>

namespace {

// The entries of the value channels a temperature record fills, by its DIF.
struct TDifColumn {
    std::uint8_t dif;
    int supply;    // for VIF 0x59 and 0x5B
    int ret;       // for VIF 0x5D and 0x5F
};

// Traced through Entry: DIF 0x81 with VIF 0x5D gives column ret, entry 5, field T5. DIF 0x42 gives
// entry 6 whichever of the four VIFs it has.
constexpr TDifColumn kTemperatures[] = {
    {0x01, 2, 3}, {0x02, 2, 3}, {0x42, 6, 6}, {0x81, 4, 5}, {0x82, 4, 5}, {0xC2, 7, 7},
};

constexpr std::uint8_t kDateVif = 0x6D;
constexpr int kDateEntry = 0;
constexpr int kOutdoorEntry = 1;

// The entry a record fills; -1 for none.
int Entry(const TDataRecord &record)
{
    const std::uint8_t vif = record.drh.vib.vif;
    if (vif == kDateVif)
        return kDateEntry;
    // Both outdoor VIFs go to T1 whatever their DIF. Any other VIF outside the four temperature
    // VIFs, or a DIF not in the table, fills nothing.
    if (vif == 0x65 || vif == 0x67)
        return kOutdoorEntry;
    const bool supply = vif == 0x59 || vif == 0x5B;
    if (!supply && vif != 0x5D && vif != 0x5F)
        return -1;
    const auto row = std::find_if(std::begin(kTemperatures), std::end(kTemperatures),
                                  [&](const TDifColumn &c) { return c.dif == record.drh.dib.dif; });
    return row == std::end(kTemperatures) ? -1 : supply ? row->supply : row->ret;
}

// The field of each value entry.
constexpr double TRDX14Rec::*kFields[kRdx14Channels] = {
    nullptr, &TRDX14Rec::T1, &TRDX14Rec::T2, &TRDX14Rec::T3, &TRDX14Rec::T4, &TRDX14Rec::T5, &TRDX14Rec::V1, &TRDX14Rec::V2,
};

} // namespace

// Only a mask with exactly one bit names a channel. Mask 1 gives entry 1, mask 64 gives entry 7,
// and mask 128 would give 8, which is past the last channel, so it answers -1.
int Rdx14ChannelEntry(std::int64_t mask)
{
    if (mask <= 0 || !std::has_single_bit(std::uint64_t(mask)))
        return -1;
    const int entry = std::countr_zero(std::uint64_t(mask)) + 1;
    return entry < kRdx14Channels ? entry : -1;
}

// The entry must be from 1 to 7, because kFields[0] is null.
double Rdx14ChannelValue(const TRDX14Rec &record, int entry)
{
    return record.*kFields[entry];
}

TRDX14Rec DecodeRdx14Record(const TDataVariable &answer, std::uint8_t address, std::int64_t &list,
                            TRdx14Codes &codes)
{
    TRDX14Rec record;
    record.Address = address;
    // The BCD identification is zero-padded to ten digits, so 1234567 becomes "0001234567".
    record.Number = QStringLiteral("%1").arg(TMBus::DataBcdDecode(answer.header.id_bcd, 4), 10, 10, QLatin1Char('0'));
    list = 0;
    // Both outputs start empty, so an entry no record fills has mask bit 0 and code 0.
    codes.fill(0);
    // The record count is capped at the size of rec.
    for (int i = 0; i < std::min<int>(answer.nrecords, kMBusMaxRecords); ++i) {
        const TDataRecord &source = answer.rec[i];
        const int entry = Entry(source);
        if (entry == kDateEntry && source.data_len == 4) {
            // The top byte is cast first so that shifting it by 24 stays unsigned.
            record.DandT = TypeFDate(source.data[0] | source.data[1] << 8 | source.data[2] << 16
                                     | std::uint32_t(source.data[3]) << 24);
        } else if (entry > kDateEntry && (source.data_len == 1 || source.data_len == 2)) {
            // Temperatures are signed: the controller marks a missing sensor
            // with -128 (one byte) or -32767 (two).
            record.*kFields[entry] = source.data_len == 1 ? double(std::int8_t(source.data[0]))
                                                        : double(std::int16_t(source.data[0] | source.data[1] << 8));
            list |= Rdx14ChannelMask(entry);
        } else {
            // Skipping here keeps codes free of VIFs from records that filled nothing. A later
            // record for the same entry overwrites both the value and the code.
            continue;
        }
        codes[std::size_t(entry)] = source.drh.vib.vif;
    }
    return record;
}
