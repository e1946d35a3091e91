#pragma once

#include <QString>

#include <array>

// The tables of the GLT-2 V3 family readings (GLT-2 v2, ZMV-1 v2) and the
// column names that follow the device's record order, shared by the schema
// and the storing steps.

// GLT2V3DATA, GLT2V3DATADAY, GLT2V3DATAHOUR by table kind (1, 2, 3); any
// other kind is the current values' table.
QString Glt2V3TableName(int kind);

// The counters of a current or archive row: energies, then volumes and masses.
inline constexpr std::array<const char *, 5> kGlt2V3EnergyNames = {"E1", "E2", "E3", "E4", "E1R"};
inline constexpr std::array<const char *, 16> kGlt2V3VolumeNames = {
    "V1", "V2", "V3", "V4", "V5", "V6", "V1R", "V2R", "M1", "M2", "M3", "M4", "M5", "M6", "M1R", "M2R",
};

// The 51 error-time counters, in the order the device sends them.
inline constexpr std::array<const char *, 51> kGlt2V3TimeNames = {
    "TimeT12min",   "TimeT34min",   "TimeT56min",   "TimeM12max",   "TimeM34max",   "TimeQ1neg",
    "TimeQ2neg",    "TimeG1G1min",  "TimeG2G2min",  "TimeG3G3min",  "TimeG4G4min",  "TimeG5G5min",
    "TimeG6G6min",  "TimeG1G1max",  "TimeG2G2max",  "TimeG3G3max",  "TimeG4G4max",  "TimeG5G5max",
    "TimeG6G6max",  "TimeT1Error",  "TimeT2Error",  "TimeT3Error",  "TimeT4Error",  "TimeT5Error",
    "TimeT6Error",  "TimeT7Error",  "TimeP1Error",  "TimeP2Error",  "TimeP3Error",  "TimeP4Error",
    "TimeP5Error",  "TimeP6Error",  "TimeP7Error",  "TimeG1Error",  "TimeG2Error",  "TimeG3Error",
    "TimeG4Error",  "TimeG5Error",  "TimeG6Error",  "TimeG1Revers", "TimeG2Revers", "TimeG3Revers",
    "TimeG4Revers", "TimeG5Revers", "TimeG6Revers", "TimeG1Empty",  "TimeG2Empty",  "TimeG3Empty",
    "TimeG4Empty",  "TimeG5Empty",  "TimeG6Empty",
};
