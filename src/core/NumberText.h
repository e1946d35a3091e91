#pragma once

#include <QString>

#include <cstdint>

// A value rounded to the decimals of the general number format (fTruncall)
// and written with the locale's group and decimal separators: 1 234,57.
// Empty for NaN and the infinities: a value that is missing.
QString FormatF(double value);
// The same with the decimals for energies, volumes, masses and pressures (eTruncall).
QString FormatE(double value);

// Hours ":" minutes ":" seconds, each part at least two digits; hours unbounded.
QString SecondsToText(std::uint64_t seconds);

// Decimal text left-padded with "0" to at least 10 characters.
QString PadNumber10(std::uint64_t number);
