#pragma once

#include "acquisition/BoundCallBack.h"
#include "protocols/glt2/Glt2Config.h"
#include "protocols/glt2/Glt2Record.h"
#include "protocols/Glt2Family.h"

#include <memory>

struct TDataVariable;

// Reads a GLT-2 or ZMV-1 heat calculator over M-Bus: its configuration
// block, current values, and daily and hourly archives with their error
// records. Each answer is decoded into a TGLT2RealRec and handed to OnAddData
// in the main thread.
//
// Readers that store what they read are made by PrepareReader (services);
// by hand:
//   auto *reader = new TGlt2(TransportCode(meter->LineType));
//   reader->FCData = meter;
//   reader->FLastDate = resume;                            // null: no limit
//   reader->SetAddDataCallBack(receive, view);
//   reader->SetTerminateCallBack(ended, view);             // may read FConfigData
//   reader->ReadAllData();
// The receiver may set FStopLoop to end the archive loop in progress.
class TGlt2 : public TGlt2Family {
public:
    explicit TGlt2(TTransport transport);
    ~TGlt2() override;

    TGLT2Config FConfigData;         // as it came; all zero until read
    TRazrb FTypes{};                 // VIF code of each field, by bit; not cleared between records
    std::int64_t listP = 0;          // fields of the last decoded record

    // With a receiver the callback is skipped once the receiver is gone.
    void SetAddDataCallBack(TOnAddData callback, QObject *receiver = nullptr);

    QByteArray ConfigBlock() const override;
    // A fixed-length answer polled every 50 ms.
    int WaitAnswer(int expectedLength) override;

private:
    bool LinkReset() override;
    void ReadConfig() override;
    void FetchCurrent() override { DataFetch(); }
    void ReadArchive(const TGlt2Archive &archive) override;
    void DataFetch();
    void ErrorFetch();
    // Decodes the answer in MBus and hands it on, or ends the loop; false
    // when the answer is not the kind of record asked for (it is asked again).
    bool ProcessAnswer();
    void Deliver(const TGLT2RealRec &record);
    void PacketError(const TGLT2RealRec &record);

    TBoundCallBack<TOnAddData> OnAddData;
    std::unique_ptr<TDataVariable> FSplit;   // large: one per reader, not per answer
};
