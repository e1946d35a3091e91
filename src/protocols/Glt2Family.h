#pragma once

#include "acquisition/AbstructCounter.h"
#include "core/TableKinds.h"

#include <QString>

#include <cstdint>
#include <functional>

// What the GLT-2 and GLT-2 V3 readers share: the settings bits and
// selectors, the archives, the current-data sequence and the resume date.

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

// The words of the log line of a delivered record, by its table kind:
// "Обработаны дневные данные за" …
QString DeliveredText(std::uint16_t tableType);

// A reader of the GLT-2 family. The current-data step is the same for all:
// link reset, the configuration selected and read, current values selected
// and fetched. Each archive step selects its archive and fetches records
// until the loop ends; a subclass says how one fetch and one configuration
// read go on its device.
class TGlt2Family : public TAbstructCounter {
public:
    explicit TGlt2Family(TTransport transport) : TAbstructCounter(transport) {}

    std::uint16_t FTableType = 0;    // kind of the record being read (TTableKind)
    // The current-data step is left out: a replay that resumes inside a
    // meter's stored archives has no current values before them.
    bool FSkipCurrent = false;

    int ReadRealData() final;
    void ReadDayData() final { ReadArchive(kGlt2Days); }
    void ReadHourData() final { ReadArchive(kGlt2Hours); }

protected:
    virtual bool LinkReset() = 0;
    virtual void ReadConfig() = 0;
    // Fetches the current values; FTableType is the current kind.
    virtual void FetchCurrent() = 0;
    virtual void ReadArchive(const TGlt2Archive &archive) = 0;

    // Unless the reading has ended or the settings ask for neither of the
    // archive's kinds: the start message, the select, then fetch again and
    // again until FStopLoop or the end of the reading, and the end message,
    // all as one archive walk.
    void ArchiveStep(const TGlt2Archive &archive, const std::function<void()> &fetch);
};
