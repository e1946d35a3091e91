#pragma once

#include "core/LineSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The port of the report page of a new installation.
constexpr std::uint16_t kHttpPort = 8000;

enum TEType { etMWh, etGk, etGj };
enum TWType { wtM3, wtT };
enum TTimeUnit { tuHour, tuDay };
enum TVWType { tvM3, tvT };

// Display and service settings (the row of OPT).
struct TOpt {
    TEType EType = etGk;
    TWType WType = wtM3;
    TTimeUnit TType = tuHour;
    TVWType VWType = tvM3;
    std::uint8_t fTruncall = 2;   // decimals of the general number format, 0..2
    std::uint8_t eTruncall = 2;   // decimals of energies, volumes, masses, pressures, 0..5
    QString Lang = QStringLiteral("Русский");
    std::uint8_t SortMode = 1;    // 1 newest date first, 2 oldest first
    std::uint16_t KELDPort = 2060;
    std::uint16_t HttpPort = kHttpPort;   // the report page; kept in the settings file, not in OPT
    bool FullLog = false;
    bool RealCalc = false;
    bool NarItog = false;         // not stored
};

// Reading defaults (the row of GLT2INFO).
struct TGLT2Opt {
    std::uint8_t Reads = 1 | 2 | 4;   // 1 current, 2 daily, 4 hourly, 8 daily errors, 16 hourly errors
    QString COMPort = QStringLiteral("ttyUSB0");
    TParity parity = prNone;
    TDataBits DataBits = dbEight;
    TStopBits StopBits = sbOneStopBit;
    TBaudRate BoudRate = br9600;
    TDTRFlowControl DTR = dtrEnable;
    TRTSFlowControl RTS = rtsEnable;
    std::int32_t DayLimit = 1000;
    std::int32_t HourLimit = 2400;
    bool cMBUS = false;
};

// The program's settings, read and replaced as a whole under a lock, because
// reading threads take them while the settings window applies new ones.
TOpt Opt();
void SetOpt(const TOpt &opt);
TGLT2Opt Glt2Opt();
void SetGlt2Opt(const TGLT2Opt &opt);

// "#,##0" followed by "." and as many zeros as decimals, when above 0.
QString NumberFormat(int decimals);

// Names of the energy units (by TEType) and of the time bases (by TTimeUnit).
QStringList EnergyUnitNames();
QStringList TimeUnitNames();
// The ordinal of a unit name by exact comparison; 0 when unknown.
int UnitOrdinal(const QStringList &names, const QString &name);
