#include "core/LineSettings.h"

#include <array>

int BaudRateValue(int ordinal)
{
    static constexpr std::array<int, 16> rates = {0,     110,   300,   600,    1200,   2400,   4800,   9600,
                                                  14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return ordinal >= 0 && ordinal < int(rates.size()) ? rates[ordinal] : 0;
}
