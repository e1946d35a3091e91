#pragma once

#include "protocols/glt2v3/Glt3Config.h"

#include <QByteArray>

#include <string_view>

// Sets a field of a GLT-2 V3 configuration by its name, little-endian as
// the device sends it.
inline void SetConfigField(TGLT3Config &config, std::string_view name, std::uint32_t value)
{
    for (const TGLT3ConfigField &field : Glt3ConfigFields())
        if (field.name == name)
            for (int i = 0; i < field.size; ++i)
                config.Raw[std::size_t(field.offset + i)] = std::uint8_t(value >> (8 * i));
}

inline QByteArray ConfigBytes(const TGLT3Config &config)
{
    return QByteArray(reinterpret_cast<const char *>(config.Raw.data()), TGLT3Config::kSize);
}
