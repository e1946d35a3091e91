#pragma once

#include "acquisition/AbstructCounter.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

// newData: the bytes dumped; complete: the dump went to its end and the
// collector closed it with "nvqok!".
using TOnClAddData = std::function<void(const QByteArray &newData, bool complete)>;

// Talks to the portable data collector on a plain serial line (115200 8N1):
// dumps its memory, the M-Bus answers it once recorded from the meters it
// was carried to, or sets its reading depth and erases it. Text commands
// begin with "nvq" and end with CR; answers are 8 bytes ending in LF CR.
//
// Use:
//   auto *reader = new TCalcReader(TTransport::PlainSerial);
//   reader->SetSimple();
//   reader->FCData = collector;
//   reader->SetAddDataCallBack(store, view);    // dump: the bytes, in the main thread
//   reader->SetTerminateCallBack(ended, view);
//   reader->ReadAllData();                      // or FDaysRead, FClearData and WriteInfo()
class TCalcReader : public TAbstructCounter {
public:
    explicit TCalcReader(TTransport transport);

    QByteArray FAllData;            // the dump in progress
    bool FClearData = false;        // writing erases the collector's memory
    std::int32_t FDaysRead = 0;     // writing sets this reading depth in days; 0: not set
    bool FWrite = false;            // the reading writes instead of dumping

    // Runs in the main thread before the end message, also with the empty
    // data of a collector that did not answer. With a receiver it is skipped
    // once the receiver is gone.
    void SetAddDataCallBack(TOnClAddData callback, QObject *receiver = nullptr);
    // Starts the write task: the depth, then the erase.
    void WriteInfo();

protected:
    void Execute() override;

private:
    void DumpTask();
    void WriteTask();
    // The blocks of the dump, each acknowledged; false when it was stopped.
    bool ReadBlocks();
    // Sends a command and reads the collector's 8-byte answer.
    QByteArray Command(const QByteArray &command);
    // A write command, answered "Успешно." or with the write error.
    void WriteCommand(const QByteArray &command);
    QByteArray ReadAnswer();
    bool Stopped() const;

    TBoundCallBack<TOnClAddData> OnClAddData;
};
