#pragma once

#include "protocols/glt2v3/Glt3Config.h"

#include <QList>
#include <QString>

// The columns of the six tabs of the GLT-2 V3 grid. Each tab has a fixed
// list of columns; the meter's configuration and the system shown decide
// which are visible, and a hidden column keeps its position, so that the
// widths stored by position stay with their columns.

// What a cell of the column shows.
enum class TV3Cell {
    Date,
    Energy,       // E[Index]
    Counter,      // V[Index]: volumes, then masses
    Rev,          // the reverse counter of channel Index (volume, or mass with Mass)
    Flow,         // Flow[Index]
    Temperature,  // T[Index]
    Pressure,     // P[Index]
    ErrorTime,    // Times[Index]
    WorkTime,     // the period less the idle time
    IdleTime,
    NormalTime,   // of the system shown
};

struct TGlt2V3Column {
    QString Caption;
    bool Shown = true;
    TV3Cell Cell = TV3Cell::Date;
    int Index = 0;
    bool Mass = false;
};

// The columns of tab (1 … 6) for a configuration, with system 1 or system 2
// shown.
QList<TGlt2V3Column> Glt2V3Columns(int tab, const TGLT3Config &config, bool system1);
