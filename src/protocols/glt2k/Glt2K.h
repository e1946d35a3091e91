#pragma once

#include "acquisition/AbstructCounter.h"
#include "acquisition/BoundCallBack.h"
#include "protocols/glt2k/Glt2KRecord.h"

#include <memory>

struct TDataVariable;

// Reads a GLT-2K heat calculator over M-Bus: current values and the daily
// and hourly archives, each answer decoded into a TGLT2KRealRec and handed
// to OnAddData in the main thread with the energy unit the device named.
// Its cycle is its own: no protocol detection or switching, no
// configuration block, no error telegrams; only line type 2 is dialled.
//
// Readers that store what they read are made by PrepareReader (services);
// by hand:
//   auto *reader = new TGlt2K(TGlt2K::TransportFor(meter->LineType));
//   reader->FCData = meter;
//   reader->FLastDate = resume;                            // null: no limit
//   reader->SetAddDataCallBack(receive, view);
//   reader->SetTerminateCallBack(ended, view);
//   reader->ReadAllData();
// An archive loop ends at the first record not newer than its resume date,
// at an answer without a date (none at all included), and once the device's
// ring of records comes round to the first record of the loop again; the
// receiver may also set FStopLoop.
class TGlt2K : public TAbstructCounter {
public:
    explicit TGlt2K(TTransport transport);
    ~TGlt2K() override;

    // The transport of a line type: a modem for line type 2, TCP/IP for 3,
    // the serial line for every other (a KELD-030 line is read as one).
    static TTransport TransportFor(int lineType);

    std::uint16_t FTableType = 0;    // kind of the record being read (TTableKind)
    TRazrbK FTypes{};                // VIF code of each field, by bit; not cleared between records
    std::int64_t listP = 0;          // fields of the last decoded record
    std::uint8_t EnergyType = 255;   // of the last answer, as OnAddData receives it

    // With a receiver the callback is skipped once the receiver is gone.
    void SetAddDataCallBack(TOnAddDataK callback, QObject *receiver = nullptr);

    // Never asked for: the device speaks M-Bus only.
    int WaitAnswer(int expectedLength) override;
    // Link reset, then the current values: -1 when the device answered no
    // link reset, else 1 (0 when the settings ask for no current values).
    int ReadRealData() override;
    void ReadDayData() override;
    void ReadHourData() override;

protected:
    // Connect, dial on line type 2, the three steps (the archives only after
    // current values that did not fail), hang up, the end message. A line
    // that cannot be opened skips the steps; the end message still comes.
    void Execute() override;
    bool IsModemLine() const override;

private:
    struct TArchive;
    void ReadArchive(const TArchive &archive);
    bool LinkReset();
    void Fetch();
    // Decodes the answer in MBus (none when answered is false) and hands it
    // on, or ends the loop.
    void ProcessAnswer(bool answered);
    TGLT2KRealRec Decode(bool answered);
    void Deliver(const TGLT2KRealRec &record);

    TBoundCallBack<TOnAddDataK> OnAddData;
    std::unique_ptr<TDataVariable> FSplit;   // large: one per reader, not per answer
    QDateTime FFirstDate;                    // of the archive loop in progress
    bool FUnitUnknownSaid = false;           // once per reading
};
