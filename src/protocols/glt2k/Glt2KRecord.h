#pragma once

#include "storage/glt2/Glt2Tables.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

// One decoded answer of a GLT-2K: the fields of a GLT-2's record but E4,
// numbered the GLT-2K's way (storage/glt2/Glt2Tables.h). Values are the raw
// numbers of the M-Bus records, as in TGLT2RealRec; pp1 to pp5 and TSUM are
// never filled.
struct TGLT2KRealRec {
    QDateTime DandT;             // null: the answer carried no date
    std::uint8_t Address = 0;
    QString Number;              // identification number, 10 digits
    double E1 = 0, E2 = 0, E3 = 0;
    double V1 = 0, V2 = 0, SUBV2 = 0, V3 = 0, V4 = 0, V5 = 0;
    double P1 = 0, P2 = 0, P3 = 0;
    double Q1 = 0, Q2 = 0, Q3 = 0, Q4 = 0, Q5 = 0;
    double T1 = 0, T2 = 0, T3 = 0, T4 = 0, T5 = 0;
    double pp1 = 0, pp2 = 0, pp3 = 0, pp4 = 0, pp5 = 0;
    std::uint16_t Error1 = 0, Error2 = 0, Error3 = 0;
    std::int32_t Ton = 0, Trun = 0, T1run = 0, T2run = 0, TSUM = 0, TSUM1 = 0, TSUM2 = 0;
    std::int32_t TQMAX1 = 0, TQMAX2 = 0, TQMAX3 = 0, TQMAX4 = 0;
    std::int32_t TQMIN1 = 0, TQMIN2 = 0, TQMIN3 = 0, TQMIN4 = 0;
    std::int32_t T12MIN = 0, T34MIN = 0;
    std::int64_t Missing = 0;    // field bits that hold no value
};

// The VIF code of each field by its GLT-2K bit.
using TRazrbK = std::array<std::uint8_t, kGlt2KChannels>;

// Receiver of decoded records: the record, the bit mask of its fields, its
// table kind (1 current, 2 daily, 3 hourly), the VIF codes and the byte the
// device names its energy unit with (the medium of the answer's header: 4
// GJ, 5 Gcal; 0 for an answer too short to carry one, 255 for none). Runs in
// the main thread while the reader waits.
using TOnAddDataK = std::function<void(const TGLT2KRealRec &newData, std::int64_t list, std::uint16_t TableType,
                                       const TRazrbK &razrb, std::uint8_t EnergyType)>;

constexpr bool IsIntegerChannelK(int bit) { return bit >= kFirstIntegerFieldK && bit < kGlt2KChannels; }
// The value of the field of a GLT-2K bit: NaN when it is missing, 0 for a
// bit that names none.
double ChannelValueK(const TGLT2KRealRec &record, int bit);
// As SetChannelValue of the GLT-2 record, by GLT-2K bit.
void SetChannelValueK(TGLT2KRealRec &record, int bit, double value);

// The energy unit (COUNTER.ETYPE: 1 Gcal, 2 GJ) a GLT-2K names with the
// medium byte of its answers (EnergyType: 5 Gcal, 4 GJ); 0 for a byte that
// names none.
constexpr std::uint8_t EnergyUnitOf(std::uint8_t energyType)
{
    return energyType == 4 ? 2 : energyType == 5 ? 1 : 0;
}
