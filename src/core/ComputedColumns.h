#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The consumption columns the daily and hourly grids add after stored
// columns. A computed column is identified by its kind (AUTOFIELDINFO.FIELDTYPE,
// LINESINFO.FID of its chart line).
struct TComputedColumn {
    std::uint16_t Kind;
    QString Caption;
};

// What a computed column shows.
enum class TComputedValue {
    Sum,          // (E1 + E2)
    Difference,   // of its source channel between neighbouring rows
    RiseV12,      // positive part of the change of V1 − V2
    FallV12,      // negative part of it
};

// The computed columns that follow a stored column of the channel bit, in
// order; code is the stored column's resolution code (masses from 27 on).
QList<TComputedColumn> ComputedColumnsAfter(int bit, std::uint8_t code);

TComputedValue ComputedValue(std::uint16_t kind);
// The channel bit whose neighbouring rows a Difference column compares.
int ComputedSourceBit(std::uint16_t kind);
// Time-counter differences are written with the general number format,
// energy and volume differences with the energy one.
bool IsTimeDifference(std::uint16_t kind);
