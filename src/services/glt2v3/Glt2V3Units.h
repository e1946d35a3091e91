#pragma once

#include "protocols/glt2v3/Glt3Config.h"

#include <QString>

// The units a GLT-2 V3 or ZMV-1 v2 reports in are those of its own
// configuration (TCode, PCode), not the program's settings.

// "ГДж", "МВт*ч", "Гкал"; empty for a code the device does not know.
QString GetEInfo(const TGLT3Config &config);
// "кПа", "кгс/см2"; empty otherwise.
QString GetPInfo(const TGLT3Config &config);

// A stored energy counter (joules) in the device's energy unit; 0 for an
// unknown unit.
double ConvertEnergy(double value, const TGLT3Config &config);
// A stored pressure in the device's pressure unit; 0 for an unknown unit.
double ConvertPressure(double value, const TGLT3Config &config);

// "Исполнение " and the scheme of system 1 or 2 ("?" for an unknown code).
QString GetSystem1Name(const TGLT3Config &config);
QString GetSystem2Name(const TGLT3Config &config);
// The same followed by ", алгоритм " and the algorithm's number.
QString System1Text(const TGLT3Config &config);
QString System2Text(const TGLT3Config &config);
