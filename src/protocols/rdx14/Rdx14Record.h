#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

struct TDataVariable;

// One reading of the RDX-14: the temperatures it measures and the set
// values it regulates to, as the raw numbers of their records (hundredths or
// whole degrees, as each record's VIF says).
struct TRDX14Rec {
    QDateTime DandT;            // null: the answer carried no date
    std::uint8_t Address = 0;
    QString Number;             // identification number, 10 digits
    double T1 = 0;              // outdoor
    double T2 = 0, T3 = 0;      // circuit 1: supply (or hot water), return
    double T4 = 0, T5 = 0;      // circuit 2
    double V1 = 0, V2 = 0;      // set values of circuits 1 and 2
};

// The RDX-14's own channels, by entry: the column of each (DT, T1 … V2)
// and its mask (FIELDINFO.FTYPE, the bit of a record's list): 0 for the
// date, which every stored record has, 1, 2, 4 … 64 for the values.
inline constexpr int kRdx14Channels = 8;
inline constexpr std::array<const char *, kRdx14Channels> kRdx14ChannelNames = {"DT", "T1", "T2", "T3",
                                                                              "T4", "T5", "V1", "V2"};
constexpr std::int64_t Rdx14ChannelMask(int entry) { return entry == 0 ? 0 : std::int64_t(1) << (entry - 1); }
// The entry of a mask; -1 for one that names no value channel (0 included).
int Rdx14ChannelEntry(std::int64_t mask);
// The value of an entry from 1 to 7.
double Rdx14ChannelValue(const TRDX14Rec &record, int entry);

// The resolution code (the VIF of the record that carried it) of each entry.
using TRdx14Codes = std::array<std::uint8_t, kRdx14Channels>;

// Receiver of readings: the record, the masks of the values it carries, its
// table kind (1 current, 2 daily, 3 hourly) and the codes. Runs in the main
// thread while the reader waits.
using TOnAddRdx14Data =
    std::function<void(const TRDX14Rec &newData, std::int64_t list, std::uint16_t TableType, const TRdx14Codes &razrb)>;

// Decodes a split reading (DataVariableParse) of the controller at address:
// sets the mask of every value filled in list and its record's VIF in codes.
// Throws EGlt2Decode for a date that does not exist.
TRDX14Rec DecodeRdx14Record(const TDataVariable &answer, std::uint8_t address, std::int64_t &list,
                            TRdx14Codes &codes);
