#pragma once

#include "core/TableKinds.h"

#include <QString>

class TAbstructCounter;

#include <cstdint>
#include <functional>

// What the GLT-2 and GLT-2 V3 protocols share of their reading steps.

// Bits of the Reads setting.
inline constexpr int kReadCurrent = 1;
inline constexpr int kReadDays = 2;
inline constexpr int kReadHours = 4;
inline constexpr int kReadDayErrors = 8;
inline constexpr int kReadHourErrors = 16;

// Selectors (SND_UD, CI 0x50) of what the device delivers next.
enum TGlt2Selector : std::uint8_t { slCurrent = 16, slDays = 19, slHours = 20, slConfig = 22 };


// One archive: the settings bits that ask for it, its selector, the kinds of
// its data and error records, and the messages around its loop.
struct TGlt2Archive {
    int dataBit;
    int errorBit;
    std::uint8_t selector;
    std::uint16_t dataType;
    std::uint16_t errorType;
    QString (*start)();
    QString (*stop)();
};
extern const TGlt2Archive kGlt2Days;
extern const TGlt2Archive kGlt2Hours;

// The current-data step: its start and end messages, ending in the meter
// tag, around read, which runs when the settings ask for current values.
void Glt2CurrentStep(const QString &meterTag, const std::function<void()> &read);

// An archive step of reader: unless the reading has ended or the settings
// ask for neither of the archive's kinds, the start message, the select,
// then fetch again and again until FStopLoop or the end of the reading, and
// the end message.
void Glt2ArchiveStep(TAbstructCounter &reader, const TGlt2Archive &archive, const QString &meterTag,
                     const std::function<void()> &fetch);
