#pragma once

#include "core/FieldInfo.h"

#include <QString>

#include <array>
#include <cstdint>

// The tables of the GLT-2 family readings (GLT-2, HLW-3, ZMV-1, GLT-2K,
// RDX-14) and their columns, shared by the schema, the storing steps and the
// reading of stored rows.

// The columns of the reading tables: DT followed by the 48 value columns.
// The field at position n has the channel bit 2^n (FIELDINFO.FTYPE).
inline constexpr std::array<const char *, 49> kGlt2FieldNames = {
    "DT",
    "E1", "E2", "E3", "E4", "V1", "V2", "SUBV2", "V3", "V4", "V5", "P1", "P2", "P3",
    "Q1", "Q2", "Q3", "Q4", "Q5", "T1", "T2", "T3", "T4", "T5", "PP1", "PP2", "PP3", "PP4", "PP5",
    "ERROR1", "ERROR2", "ERROR3", "TON", "TRUN", "TRUN1", "TRUN2", "TSUM", "TSUM1", "TSUM2",
    "TQMAX1", "TQMAX2", "TQMAX3", "TQMAX4", "TQMIN1", "TQMIN2", "TQMIN3", "TQMIN4", "T12MIN", "T34MIN",
};

// Position of the first integer column (ERROR1); the value columns before it
// are double precision, DT is a timestamp.
inline constexpr int kFirstIntegerField = 29;

// The GLT-2K numbering has no E4: DT to E3 keep their bits, every later
// name sits one bit lower. Its 48 channels are doubles up to PP5, integers
// from ERROR1 on.
inline constexpr int kGlt2KChannels = 48;
inline constexpr int kFirstIntegerFieldK = kFirstIntegerField - 1;

// The GLT-2 bit of a GLT-2K bit; -1 when the bit names no channel.
constexpr int Glt2BitOfK(int bit)
{
    return bit < 0 || bit >= kGlt2KChannels ? -1 : bit < 4 ? bit : bit + 1;
}

// A GLT-2K channel mask (FIELDINFO.FTYPE of a GLT-2K meter) in the GLT-2
// numbering, which the grids and captions of the family read.
constexpr std::int64_t Glt2MaskOfK(std::int64_t mask)
{
    const std::int64_t low = mask & 0xF;
    return low | ((mask & ~std::int64_t(0xF)) << 1);
}

// The channel name of a bit in the GLT-2K numbering; empty when the bit
// names no channel.
inline QString Glt2KFieldName(int bit)
{
    const int glt2 = Glt2BitOfK(bit);
    return glt2 < 0 ? QString() : QString::fromLatin1(kGlt2FieldNames[std::size_t(glt2)]);
}

// The channel name of a bit in the GLT-2 numbering; empty when none.
inline QString Glt2FieldName(int bit)
{
    return bit >= 0 && bit < int(kGlt2FieldNames.size()) ? QString::fromLatin1(kGlt2FieldNames[bit]) : QString();
}

constexpr std::int64_t SameMask(std::int64_t mask) { return mask; }

// A numbering of the channels: how many bits, the first integer channel
// (error words and time counters; the channels before it are doubles, bit 0
// is the date), the name of a bit, and a mask of its channels in the GLT-2
// numbering, which the grids and captions of the family read.
struct TChannelNumbering {
    int channels;
    int firstInteger;
    QString (*name)(int bit);
    std::int64_t (*glt2Mask)(std::int64_t mask);

    bool IsInteger(int bit) const { return bit >= firstInteger && bit < channels; }
};
inline constexpr TChannelNumbering kGlt2Numbering{int(kGlt2FieldNames.size()), kFirstIntegerField, &Glt2FieldName,
                                                  &SameMask};
inline constexpr TChannelNumbering kGlt2KNumbering{kGlt2KChannels, kFirstIntegerFieldK, &Glt2KFieldName,
                                                   &Glt2MaskOfK};

// GLT2REALDATA, GLT2DAYSDATA, GLT2HOURSDATA, GLT2DATEERRORS, GLT2HOURSERRORS
// by table kind; any other kind is the current values' table.
QString Glt2TableName(int kind);
