#pragma once

#include "acquisition/AbstructCounter.h"
#include "protocols/glt2/Glt2Config.h"
#include "protocols/glt2/Glt2Record.h"
#include "protocols/Glt2Steps.h"

#include <QDateTime>
#include <QPointer>

#include <memory>

struct TDataVariable;

// Reads a GLT-2 or ZMV-1 heat calculator over M-Bus: its configuration
// block, current values, and daily and hourly archives with their error
// records. Each answer is decoded into a TGLT2RealRec and handed to OnAddData
// in the main thread.
//
// Use (a view, the interval service, the push server):
//   auto *reader = new TGlt2(TransportCode(meter->LineType));
//   reader->FCData = meter;
//   reader->FRealAddress = GetSubscriberAddress(db, meter->ID);
//   reader->FMData = LoadModemConfig(db, meter->LineID);   // line types 2 and 4
//   reader->FLastDate = GetLastDate(db, meter->ID);        // null: no limit
//   reader->SetAddDataCallBack(receive, view);
//   reader->SetTerminateCallBack(ended, view);             // may read FConfigData
//   reader->ReadAllData();
// The receiver may set FStopLoop to end the archive loop in progress.
class TGlt2 : public TAbstructCounter {
public:
    // Selectors of what the device delivers next.
    static constexpr std::uint8_t kSelectConfig = slConfig;
    static constexpr std::uint8_t kSelectCurrent = slCurrent;
    static constexpr std::uint8_t kSelectDays = slDays;
    static constexpr std::uint8_t kSelectHours = slHours;

    explicit TGlt2(int transportCode);
    ~TGlt2() override;

    TGLT2Config FConfigData;         // as it came; all zero until read
    std::uint16_t FTableType = 0;    // kind of record being read, 1 to 5
    TRazrb FTypes{};                 // VIF code of each field, by bit; not cleared between records
    QDateTime FLastDate;             // newest stored date; the archive loops stop at it
    std::int64_t listP = 0;          // fields of the last decoded record

    // With a receiver the callback is skipped once the receiver is gone.
    void SetAddDataCallBack(TOnAddData callback, QObject *receiver = nullptr);

    // A fixed-length answer polled every 50 ms.
    int WaitAnswer(int expectedLength) override;
    int ReadRealData() override;
    void ReadDayData() override;
    void ReadHourData() override;

private:
    void ReadArchive(const TGlt2Archive &archive);
    bool LinkReset();
    void ReadConfig();
    void DataFetch();
    void ErrorFetch();
    // Decodes the answer in MBus and hands it on, or ends the loop.
    // Throws EGlt2Decode for an answer no record can be made of.
    void ProcessAnswer();
    void Deliver(const TGLT2RealRec &record);
    void PacketError(const TGLT2RealRec &record);

    TOnAddData OnAddData;
    QPointer<QObject> FAddDataReceiver;
    bool FAddDataBound = false;
    std::unique_ptr<TDataVariable> FSplit;   // large: one per reader, not per answer
};
