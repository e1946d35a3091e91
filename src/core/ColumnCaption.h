#pragma once

#include "core/Units.h"

#include <QString>

#include <cstdint>

// The caption of a data-grid column of the GLT-2 family: a fixed text for
// volumes (or masses, from code 27 on), pressures, error words and time
// counters, the column's own name for everything else; followed by the unit
// suffix of its resolution code unless suppressUnit (the date has none). mask is the column's
// channel bit (FIELDINFO.FTYPE); kind its table kind.
QString GetColumnCaption(std::uint8_t code, const QString &name, int kind, bool suppressUnit, std::int64_t mask,
                         QString (*unitText)(std::uint8_t code) = &GetUnitText);

// Resolution codes from 27 on carry masses, below it volumes.
constexpr bool IsMassCode(std::uint8_t code) { return code >= 27; }
