#pragma once

#include "core/CounterData.h"
#include "protocols/glt2v3/Glt3Config.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class TCounterDB;

// The per-channel arrays of a report are indexed by a channel slot. Slots
// 14..17 and 20 name no channel; slot 31 carries the idle time of a GLT-2 V3
// archive row, which only the working time of its step reads.
enum TChannelSlot : int {
    csE1 = 0, csE2 = 1, csV1 = 2, csV2 = 3, csV3 = 4, csV4 = 5,
    csT1 = 6, csT2 = 7, csT3 = 8, csT4 = 9,
    csPP1 = 10, csPP2 = 11, csPP3 = 12, csPP4 = 13,
    csTRUN1 = 18, csTRUN2 = 19, csT5 = 21, csTON = 22, csPP5 = 23, csV5 = 24, csSUBV2 = 25,
    csM1 = 26, csM2 = 27, csM3 = 28, csM4 = 29, csM5 = 30, csIdle = 31,
};
inline constexpr int kSlots = 32;
using TSlotValues = std::array<double, kSlots>;
using TSlotCodes = std::array<std::uint8_t, kSlots>;

// The slot of a stored column name (E1, SUBV2, TRUN1 …); -1 for a column
// that has none.
int ChannelSlot(const QString &column);

// The divisor of each slot (0: the channel is not described, its values
// read as 0) and its resolution code (its unit).
struct TChannelScale {
    TSlotValues Divisors{};
    TSlotCodes Codes{};
};

// Report variants (config) the header and the step captions read.
enum TReportConfig : int {
    rcNone = 0,           // both systems, days
    rcSystem1 = 1,
    rcSystem2 = 2,
    rcSystems12 = 3,
    rcForm2 = 4,
    rcWaterHours = 5,     // steps captioned by their hour
    rcWaterMonths = 6,    // the period's end is shown a day earlier
};

// What a report run leaves for its data sets: the meter, the period, the
// header texts and what the step data set found for the header.
struct TReportState {
    TCounterDB *FDataBase = nullptr;
    PCounterData FData;
    std::optional<TGLT3Config> FrConfig;   // a GLT-2 V3 meter's configuration
    QString Path;                          // the meter's groups and name ("Район, Котельная")

    QString sh1, sh2;   // scheme names of system 1 and 2
    QString t5Value;    // the T5 text of a subscription
    int config = rcSystem1;
    bool FHour = false;   // hourly steps

    // First and last archive day of the period, and the period asked for.
    QDateTime dtSAccum, dtPOAccum, dtSAccumReal, dtPOAccumReal;
    // The first step, and the bound after which the step data sets end.
    QDateTime dtCalcBegin, dtCalcEnd;

    // Subscriber cards: the GLT-2 card (ABONENT_NAME …) and the ZMV-1 card
    // (POTREBITEL_NAME …), empty for a meter without one.
    std::array<QString, 9> fr2Data;
    std::array<QString, 18> tvs2Data;

    // 1 while the step data set was the last opened, 2 the error data set.
    int rTable = 1;
    // Written by the step data set: the channels' scale, the converted
    // values of the period's first row, of the row of the latest step and
    // of the newest current reading.
    TChannelScale Scale;
    TSlotValues before{}, after{}, realR{};
    QDateTime realRDate;
    // Written by the error data set: the resolution codes of its slots.
    TSlotCodes ErrorCodes{};

    bool V3() const;
};
