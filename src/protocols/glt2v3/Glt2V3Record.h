#pragma once

#include "storage/glt2v3/Glt2V3Tables.h"

#include <QDateTime>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

// The fixed records of a GLT-2 V3 or ZMV-1 v2. The device sends each as a
// binary block split over two telegrams; the decoders read every field
// little-endian from the block bytes. Fields after the device's ones are
// not sent: they are left for the receiver to fill.

// The 51 error-time counters, in the order of kGlt2V3TimeNames.
using TGlt2V3Times = std::array<std::uint16_t, kGlt2V3TimeNames.size()>;

struct TGLT2V3xxCurFirst {
    static constexpr int kSize = 222;
    // BCD as sent; binary once the record is processed.
    std::uint8_t Sec = 0, Min = 0, Hour = 0, Day = 0, Month = 0, Year = 0;
    std::uint64_t E1 = 0, E2 = 0, E3 = 0, E4 = 0, E1R = 0;   // low 49 bits
    std::uint64_t V1 = 0, V2 = 0, V3 = 0, V4 = 0, V5 = 0, V6 = 0, V1R = 0, V2R = 0;   // low 46 bits
    std::uint64_t M1 = 0, M2 = 0, M3 = 0, M4 = 0, M5 = 0, M6 = 0, M1R = 0, M2R = 0;
    std::uint32_t V1Flow = 0, M1Flow = 0, V2Flow = 0, M2Flow = 0, V3Flow = 0, M3Flow = 0;
    std::uint32_t V4Flow = 0, M4Flow = 0, V5Flow = 0, M5Flow = 0, V6Flow = 0, M6Flow = 0;

    QDateTime DT;
    double E1D = 0, E2D = 0, E3D = 0, E4D = 0, E1RD = 0;
    double V1D = 0, V2D = 0, V3D = 0, V4D = 0, V5D = 0, V6D = 0, V1RD = 0, V2RD = 0;
    double M1D = 0, M2D = 0, M3D = 0, M4D = 0, M5D = 0, M6D = 0, M1RD = 0, M2RD = 0;
    double V1FlowD = 0, M1FlowD = 0, V2FlowD = 0, M2FlowD = 0, V3FlowD = 0, M3FlowD = 0;
    double V4FlowD = 0, M4FlowD = 0, V5FlowD = 0, M5FlowD = 0, V6FlowD = 0, M6FlowD = 0;
};

struct TGLT2V3xxCurSecond {
    static constexpr int kSize = 158;
    float T1 = 0, T2 = 0, T3 = 0, T4 = 0, T5 = 0, T6 = 0, T7 = 0;
    float P1 = 0, P2 = 0, P3 = 0, P4 = 0, P5 = 0, P6 = 0, P7 = 0;
    TGlt2V3Times Times{};
};

// The current values.
struct TGLT2V3xx {
    TGLT2V3xxCurFirst First;
    TGLT2V3xxCurSecond Second;
};

struct TGLT2V3xxLoopFirst {
    static constexpr int kSize = 164;
    float T1Avg = 0, T2Avg = 0, T3Avg = 0, T4Avg = 0, T5Avg = 0, T6Avg = 0, T7Avg = 0;
    float P1Avg = 0, P2Avg = 0, P3Avg = 0, P4Avg = 0, P5Avg = 0, P6Avg = 0, P7Avg = 0;
    TGlt2V3Times Times{};
    std::uint16_t ErrorsHour = 0, ErrorsDay = 0;
    std::uint8_t ErrorsDeltaT = 0, ErrorsDettaT = 0;
};

struct TGLT2V3xxLoopSecond {
    static constexpr int kSize = 196;
    static constexpr std::uint32_t kArchiveEnd = 0xFFFFFFFF;   // DT of the slot after the oldest entry
    std::uint64_t E1 = 0, E2 = 0, E3 = 0, E4 = 0, ERevers = 0;   // low 49 bits
    std::uint64_t V1 = 0, V2 = 0, V3 = 0, V4 = 0, V5 = 0, V6 = 0, V1Revers = 0, V2Revers = 0;   // low 46 bits
    std::uint64_t M1 = 0, M2 = 0, M3 = 0, M4 = 0, M5 = 0, M6 = 0, M1Revers = 0, M2Revers = 0;
    std::uint32_t DT = 0;   // seconds since 01.03.2000 00:00:00
    std::uint32_t WorkTime = 0, WorkTimeNormal1 = 0, WorkTimeNormal2 = 0, IdleTime = 0;
    std::uint32_t ErrorGTPHour = 0, ErrorGTPDay = 0;

    QDateTime DtBD;
    double E1D = 0, E2D = 0, E3D = 0, E4D = 0, EReversD = 0;
    double V1D = 0, V2D = 0, V3D = 0, V4D = 0, V5D = 0, V6D = 0;
    double V1ReversD = 0, V2ReversD = 0, V3ReversD = 0, V4ReversD = 0, V5ReversD = 0;
    double M1D = 0, M2D = 0, M3D = 0, M4D = 0, M5D = 0, M6D = 0;
    double M1ReversD = 0, M2ReversD = 0, M3ReversD = 0, M4ReversD = 0, M5ReversD = 0;
};

// One archive entry.
struct TGLT2V3xxLoop {
    TGLT2V3xxLoopFirst First;
    TGLT2V3xxLoopSecond Second;
};

// The fields in the order they are sent and stored, as member lists: what
// the decoders read and the storing steps write.
using TCurFirst = TGLT2V3xxCurFirst;
using TLoopFirst = TGLT2V3xxLoopFirst;
using TLoopSecond = TGLT2V3xxLoopSecond;
inline constexpr std::array<std::uint64_t TCurFirst::*, 5> kCurEnergies = {
    &TCurFirst::E1, &TCurFirst::E2, &TCurFirst::E3, &TCurFirst::E4, &TCurFirst::E1R};
inline constexpr std::array<std::uint64_t TCurFirst::*, 16> kCurVolumes = {
    &TCurFirst::V1, &TCurFirst::V2, &TCurFirst::V3, &TCurFirst::V4, &TCurFirst::V5, &TCurFirst::V6,
    &TCurFirst::V1R, &TCurFirst::V2R, &TCurFirst::M1, &TCurFirst::M2, &TCurFirst::M3, &TCurFirst::M4,
    &TCurFirst::M5, &TCurFirst::M6, &TCurFirst::M1R, &TCurFirst::M2R};
inline constexpr std::array<std::uint32_t TCurFirst::*, 12> kCurFlows = {
    &TCurFirst::V1Flow, &TCurFirst::M1Flow, &TCurFirst::V2Flow, &TCurFirst::M2Flow,
    &TCurFirst::V3Flow, &TCurFirst::M3Flow, &TCurFirst::V4Flow, &TCurFirst::M4Flow,
    &TCurFirst::V5Flow, &TCurFirst::M5Flow, &TCurFirst::V6Flow, &TCurFirst::M6Flow};
inline constexpr std::array<float TGLT2V3xxCurSecond::*, 14> kCurTemperaturesAndPressures = {
    &TGLT2V3xxCurSecond::T1, &TGLT2V3xxCurSecond::T2, &TGLT2V3xxCurSecond::T3, &TGLT2V3xxCurSecond::T4,
    &TGLT2V3xxCurSecond::T5, &TGLT2V3xxCurSecond::T6, &TGLT2V3xxCurSecond::T7, &TGLT2V3xxCurSecond::P1,
    &TGLT2V3xxCurSecond::P2, &TGLT2V3xxCurSecond::P3, &TGLT2V3xxCurSecond::P4, &TGLT2V3xxCurSecond::P5,
    &TGLT2V3xxCurSecond::P6, &TGLT2V3xxCurSecond::P7};
inline constexpr std::array<float TLoopFirst::*, 7> kLoopTemperatures = {
    &TLoopFirst::T1Avg, &TLoopFirst::T2Avg, &TLoopFirst::T3Avg, &TLoopFirst::T4Avg,
    &TLoopFirst::T5Avg, &TLoopFirst::T6Avg, &TLoopFirst::T7Avg};
inline constexpr std::array<float TLoopFirst::*, 7> kLoopPressures = {
    &TLoopFirst::P1Avg, &TLoopFirst::P2Avg, &TLoopFirst::P3Avg, &TLoopFirst::P4Avg,
    &TLoopFirst::P5Avg, &TLoopFirst::P6Avg, &TLoopFirst::P7Avg};
inline constexpr std::array<std::uint64_t TLoopSecond::*, 5> kLoopEnergies = {
    &TLoopSecond::E1, &TLoopSecond::E2, &TLoopSecond::E3, &TLoopSecond::E4, &TLoopSecond::ERevers};
inline constexpr std::array<std::uint64_t TLoopSecond::*, 16> kLoopVolumes = {
    &TLoopSecond::V1, &TLoopSecond::V2, &TLoopSecond::V3, &TLoopSecond::V4, &TLoopSecond::V5,
    &TLoopSecond::V6, &TLoopSecond::V1Revers, &TLoopSecond::V2Revers, &TLoopSecond::M1, &TLoopSecond::M2,
    &TLoopSecond::M3, &TLoopSecond::M4, &TLoopSecond::M5, &TLoopSecond::M6, &TLoopSecond::M1Revers,
    &TLoopSecond::M2Revers};
// DT is sent first of these but is no counter.
inline constexpr std::array<std::uint32_t TLoopSecond::*, 6> kLoopTimes = {
    &TLoopSecond::WorkTime, &TLoopSecond::WorkTimeNormal1, &TLoopSecond::WorkTimeNormal2,
    &TLoopSecond::IdleTime, &TLoopSecond::ErrorGTPHour, &TLoopSecond::ErrorGTPDay};

// Decoders of the blocks. A block shorter than its record leaves the record
// as it was and answers false.
bool DecodeBlock(std::span<const std::uint8_t> block, TGLT2V3xxCurFirst &record);
bool DecodeBlock(std::span<const std::uint8_t> block, TGLT2V3xxCurSecond &record);
bool DecodeBlock(std::span<const std::uint8_t> block, TGLT2V3xxLoopFirst &record);
bool DecodeBlock(std::span<const std::uint8_t> block, TGLT2V3xxLoopSecond &record);

// Whether the byte before the last stop byte (0x16) of a new device's answer
// is the 8-bit sum of the bytes from index 4 up to two before the stop byte.
bool Glt2V3ChecksumHolds(std::span<const std::uint8_t> answer);

// A BCD byte as a binary number; 0xFF, which no date part can be, for a byte
// with a nibble above 9.
std::uint8_t BcdToBinary(std::uint8_t bcd);
// The time of current values whose time bytes are binary: year 2000 + Year,
// as the meter's wall time (core/DateText.h). Invalid when the parts make no
// date and time.
QDateTime CurrentDate(const TGLT2V3xxCurFirst &record);
// 01.03.2000 00:00:00 + seconds, counted in days and seconds of the day so
// that no clock change moves it; wall time like every meter date.
QDateTime ArchiveDate(std::uint32_t seconds);

// Receivers of records: they run in the main thread while the reader waits
// and may fill the fields that the device does not send.
using TOnAddRealData = std::function<void(TGLT2V3xx *newData)>;
using TOnAddLoopData = std::function<void(TGLT2V3xxLoop *newData, std::int32_t TableType)>;
