#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The channel bit of the column at position n of a reading table (FIELDINFO.FTYPE).
inline constexpr std::int64_t FieldBit(int position) { return std::int64_t(1) << position; }

// The widths descriptions are created with (FIELDINFO rows 70, AUTOFIELDINFO rows 80).
inline constexpr std::int32_t kStoredColumnWidth = 70;
inline constexpr std::int32_t kComputedColumnWidth = 80;

// The description of one column of a meter's stored table.
struct TFieldInfo {
    std::int64_t fType = 0;       // channel mask; 2 for a computed column
    QString FName;                // column name (E1, T3 …) or a computed column's caption
    std::uint8_t FNum = 0;        // FIELDINFO.NUM; 0 for a computed column
    std::int32_t FWidth = 0;      // pixels
    std::uint8_t FVisible = 1;    // 1 shown (and charted)
    std::uint8_t FRazr = 0;       // resolution code
    std::uint16_t FAutoType = 0;  // 0 for a stored column, else the computed column's kind
};

// A column still at the width it was created with was never sized by the
// user: the grid fits it to its texts.
inline bool HasDefaultWidth(const TFieldInfo &f)
{
    return f.FWidth == (f.FAutoType ? kComputedColumnWidth : kStoredColumnWidth);
}

// The column descriptions of one table kind of one meter, in column order.
class TFieldInfoCollection {
public:
    int Count() const { return int(FItems.size()); }
    TFieldInfo &Items(int index) { return FItems[index]; }
    const TFieldInfo &Items(int index) const { return FItems[index]; }
    TFieldInfo &Add() { return FItems.emplace_back(); }
    TFieldInfo &Insert(int index) { return *FItems.emplace(FItems.begin() + index); }
    void Clear() { FItems.clear(); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    QList<TFieldInfo> FItems;
};
