#include "protocols/glt2/Glt2Config.h"

#include <stdexcept>

int TGLT2Config::Element(int offset, int count, int size, int i)
{
    if (i < 0 || i >= count)
        throw std::out_of_range("configuration field index");
    return offset + size * i;
}
