#pragma once

#include <QByteArray>

// The settings block an RDX-14 controller gets when it is added to the
// hierarchy: 272 bytes, little-endian, zero but for the heating curves,
// the day schedules and the hot-water disinfection hours of both circuits.
QByteArray Rdx14DefaultSettings();
