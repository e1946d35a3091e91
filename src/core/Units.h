#pragma once

#include <QString>

#include <cstdint>

// Resolution codes are the M-Bus value-information codes with which a
// channel's values arrive; they tell the unit and the decimal resolution.

// The unit suffix of a column caption (", Гкал", ", m3", …); empty for an
// unknown code. The GLT-2K variant knows no code 255.
QString GetUnitText(std::uint8_t code);
QString GetUnitTextK(std::uint8_t code);

// The divisor of a raw value. With decimal, raw device counts become stored
// units (the energy unit plays no part); without it, stored units become the
// display units of energyUnit (0 MWh, 1 Gcal, 2 GJ) and of the time basis.
double GetCoef(std::uint8_t code, bool decimal, int energyUnit);
// As GetCoef, for GLT-2K meters, whose energies are stored in Gcal.
double GetCoefK(std::uint8_t code, bool decimal, int energyUnit);

// The quantity a code measures ("Энергия", "Объём", "Температура" …), empty
// for a code of no known quantity. The charts give each quantity an axis.
QString QuantityName(std::uint8_t code);
