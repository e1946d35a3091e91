#pragma once

#include "acquisition/AbstructCounter.h"
#include "acquisition/BoundCallBack.h"
#include "protocols/rdx14/Rdx14Config.h"
#include "protocols/rdx14/Rdx14Record.h"

#include <functional>
#include <memory>
#include <span>

struct TDataVariable;

// Receiver of the settings a reading read from the controller. Runs in the
// main thread while the reader waits.
using TOnAddConfigData = std::function<void(const TRDX14ConfigData &newConfigData)>;

// Talks to the RDX-14 heating controller over M-Bus, with a reading cycle of
// its own (no protocol detection). What it does is chosen before the start:
//   wConfData 0 (ReadAllData): its settings, the current values and, by
//     FTType, the daily and hourly archives;
//   wConfData 2 (ReadConfigData): its settings;
//   wConfData 1 (WriteConfData): the settings in which FWorkConfig differs
//     from FConfigData are written, then all settings are read back; a
//     read-back that differs from what was written fails the reading.
// Readers that store what they read are made by PrepareReader (services).
class TRDX14 : public TAbstructCounter {
public:
    explicit TRDX14(TTransport transport);
    ~TRDX14() override;

    std::uint16_t FTableType = 0;      // kind of the reading being fetched
    // The two telegrams of the last settings read, each filling its circuit.
    TRDX14ConfigData FConfigData1, FConfigData2;
    // Before the start: the controller's settings as last known, which a
    // write compares with. Afterwards, when FConfigRead: as read now.
    TRDX14ConfigData FConfigData;
    TRDX14ConfigData FWorkConfig;      // what a write makes of the settings
    bool FConfigRead = false;
    std::int64_t listP = 0;            // values of the last decoded reading
    std::uint8_t wConfData = 0;
    // The archives a data reading fetches: 1 daily and hourly, 2 daily only,
    // 3 hourly only, any other value none.
    std::uint16_t FTType = 1;

    // With a receiver a callback is skipped once the receiver is gone.
    void SetAddDataCallBack(TOnAddRdx14Data callback, QObject *receiver = nullptr);
    void SetAddConfigDataCallback(TOnAddConfigData callback, QObject *receiver = nullptr);

    void ReadConfigData();
    void WriteConfData();

    // The settings read in this reading, in their stored form; empty when
    // none were.
    QByteArray ConfigBlock() const override;

    int ReadRealData() override;
    void ReadDayData() override;
    void ReadHourData() override;

protected:
    void ReadConnected() override;

private:
    // Sends the frame up to five times until an answer fits it; false when
    // none did.
    bool Request(int kind, std::uint8_t c, std::uint8_t ci = 0, std::span<const std::uint8_t> data = {});
    bool ReadSettings();
    bool ReadTelegram(std::uint8_t c, TRDX14ConfigData &into);
    bool WriteSettings();
    void WriteAndVerify();
    void ReadArchive(std::uint16_t kind);
    void Fetch(std::uint8_t c);
    void ProcessReading();
    // An archive record is stored unless its walk is over: back at the
    // resume date or at the record limit.
    bool ArchiveGoesOn(const TRDX14Rec &record);
    void Deliver(const TRDX14Rec &record, const TRdx14Codes &codes);
    // Says why the settings exchange failed, fails the reading.
    void Failed(const QString &why);

    TBoundCallBack<TOnAddRdx14Data> OnAddData;
    TBoundCallBack<TOnAddConfigData> OnAddConfigData;
    std::unique_ptr<TDataVariable> FSplit;   // large: one per reader, not per answer
};
