#pragma once

#include <QByteArray>

struct TRDX14ConfigData;

// The settings an RDX-14 controller gets when it is added to the hierarchy:
// both circuits off, with the standard heating curves, day schedules from
// 08:00 to 20:00 and hot-water disinfection from 8 to 17 o'clock.
TRDX14ConfigData Rdx14DefaultConfig();
// The same in their stored form (272 bytes).
QByteArray Rdx14DefaultSettings();
