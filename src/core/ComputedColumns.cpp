#include "core/ComputedColumns.h"

#include "core/ColumnCaption.h"

namespace {

struct TComputedRow {
    int SourceBit;          // the stored column it follows (and, for a difference, reads)
    std::uint16_t Volume;   // kind when the source is a volume (or not a quantity)
    std::uint16_t Mass;     // kind when it is a mass
    const char *VolumeCaption;
    const char *MassCaption;
    TComputedValue Value;
};

// In insertion order: two columns follow E2 and SUBV2.
constexpr TComputedRow kComputed[] = {
    {1, 2, 2, "dE1", "dE1", TComputedValue::Difference},
    {2, 3, 3, "dE2", "dE2", TComputedValue::Difference},
    {2, 1, 1, "E1 + E2", "E1 + E2", TComputedValue::Sum},
    {3, 4, 4, "dE3", "dE3", TComputedValue::Difference},
    {4, 23, 23, "dE4", "dE4", TComputedValue::Difference},
    {5, 5, 10, "dV1", "dM1", TComputedValue::Difference},
    {6, 6, 11, "dV2", "dM2", TComputedValue::Difference},
    {7, 20, 22, "dV12+", "dM12+", TComputedValue::RiseV12},
    {7, 19, 21, "dV12-", "dM12-", TComputedValue::FallV12},
    {8, 7, 12, "dV3", "dM3", TComputedValue::Difference},
    {9, 8, 13, "dV4", "dM4", TComputedValue::Difference},
    {10, 9, 14, "dV5", "dM5", TComputedValue::Difference},
    {32, 15, 15, "dH3", "dH3", TComputedValue::Difference},
    {33, 16, 16, "dH", "dH", TComputedValue::Difference},
    {34, 17, 17, "dH1", "dH1", TComputedValue::Difference},
    {35, 18, 18, "dH2", "dH2", TComputedValue::Difference},
};

const TComputedRow *Row(std::uint16_t kind)
{
    for (const TComputedRow &row : kComputed)
        if (row.Volume == kind || row.Mass == kind)
            return &row;
    return nullptr;
}

} // namespace

QList<TComputedColumn> ComputedColumnsAfter(int bit, std::uint8_t code)
{
    QList<TComputedColumn> columns;
    const bool mass = IsMassCode(code);
    for (const TComputedRow &row : kComputed)
        if (row.SourceBit == bit)
            columns.append({mass ? row.Mass : row.Volume,
                            QString::fromUtf8(mass ? row.MassCaption : row.VolumeCaption)});
    return columns;
}

TComputedValue ComputedValue(std::uint16_t kind)
{
    const TComputedRow *row = Row(kind);
    return row ? row->Value : TComputedValue::Difference;
}

int ComputedSourceBit(std::uint16_t kind)
{
    const TComputedRow *row = Row(kind);
    return row ? row->SourceBit : -1;
}

bool IsTimeDifference(std::uint16_t kind) { return kind >= 15 && kind <= 18; }
