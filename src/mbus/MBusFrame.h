#pragma once

#include <cstdint>

// EN 13757-2 link layer: the frame held by a TMBus object.

// Frame kinds (TLongFrame::typef). 0 means no frame was recognised.
enum TMBusFrameKind : std::int32_t {
    mfNone = 0,
    mfSingle = 1,   // 0xE5, the acknowledgement
    mfShort = 2,    // 0x10 C A CS 0x16
    mfControl = 3,  // 0x68 03 03 0x68 C A CI CS 0x16
    mfLong = 4,     // 0x68 L L 0x68 C A CI user data CS 0x16
};

// Which field SetFlag sets.
enum TMBusFlag : int { mbC = 1, mbA = 2, mbCI = 3 };

inline constexpr std::uint8_t kMBusAck = 0xE5;
inline constexpr std::uint8_t kMBusShortStart = 0x10;
inline constexpr std::uint8_t kMBusLongStart = 0x68;
inline constexpr std::uint8_t kMBusStop = 0x16;

// C values the system sends.
inline constexpr std::uint8_t kMBusSndNke = 0x40;    // link reset
inline constexpr std::uint8_t kMBusSndUd = 0x53;     // send user data
inline constexpr std::uint8_t kMBusReqUd2 = 0x5B;    // request class 2 data, frame-count bit clear
inline constexpr std::uint8_t kMBusReqUd2Fcb = 0x7B; // the same with the frame-count bit set

// CI values.
inline constexpr std::uint8_t kMBusCiApplicationReset = 0x50;
inline constexpr std::uint8_t kMBusCiDataSend = 0x51;
inline constexpr std::uint8_t kMBusCiVariableData = 0x72; // variable data answer, 12-byte header

// UD has room for 253 bytes, but L = user data + 3 must fit one byte, so a
// frame carries at most 252; every operation keeps to that.
inline constexpr int kMBusUserDataSize = 253;
inline constexpr int kMBusMaxUserData = 252;

struct TLongFrame {
    std::uint8_t Start1 = 0;
    std::uint8_t LF1 = 0;
    std::uint8_t LF2 = 0;
    std::uint8_t Start2 = 0;
    std::uint8_t CF = 0;
    std::uint8_t AF = 0;
    std::uint8_t CIF = 0;
    std::uint8_t CS = 0;
    std::uint8_t Stop = 0;
    std::uint8_t UD[kMBusUserDataSize] = {};
    std::uint8_t dl = 0;        // valid bytes in UD
    std::int32_t typef = mfNone;
};

// Parse results; a positive result is the number of bytes still missing.
enum TMBusParseResult : int {
    prComplete = 0,
    prNoBytes = -1,
    prBadLength = -2,    // short frame longer than 5 bytes, length bytes differ or below 3
    prBadChecksum = -3,
    prBadStart = -4,
};

// FramePack errors; a non-negative result is the number of bytes written.
enum TMBusPackResult : int {
    pkTooSmall = -4,
    pkBadKind = -5,
};
