#include "protocols/glt2/Glt2Config.h"

#include <algorithm>

#include <stdexcept>

int TGLT2Config::Element(int offset, int count, int size, int i)
{
    if (i < 0 || i >= count)
        throw std::out_of_range("configuration field index");
    return offset + size * i;
}

TGLT2Config Glt2Config(const QByteArray &bytes)
{
    TGLT2Config block;
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), TGLT2Config::kSize), block.Raw.begin());
    return block;
}

bool IsConfigBlock(const QByteArray &bytes)
{
    return bytes.size() == TGLT2Config::kSize && bytes.count('\0') != bytes.size();
}
