#pragma once

#include "core/CounterData.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class TCalcReader;
class TCaptureReplay;
class TCounterDB;
class TReadingClaim;

// Keeps a collector's dump as its next capture, described by the
// collector's name and the time, and marked when the dump did not come to
// its end; answers the capture's number, or 0 when the dump is too short to
// hold a telegram and nothing was kept.
std::int64_t StoreCollectorDump(TCounterDB &db, const TCounterData &collector, const QByteArray &dump, bool complete);

// What the view of a portable data collector starts: the dump of the
// collector's memory, kept as a capture and replayed into the meters' data
// at once; the writing of its settings (reading depth, erasing); or another
// replay of a capture kept earlier. One at a time; the collector's meter is
// held for it as for any reading. Runs in the main thread.
class TCollectorReading : public QObject {
public:
    explicit TCollectorReading(TCounterDB &db, QObject *parent = nullptr);
    ~TCollectorReading() override;

    // A capture was kept.
    std::function<void()> OnCaptureStored;
    // What was started has ended; metersCreated: the replay added meters
    // to the hierarchy.
    std::function<void(bool metersCreated)> OnFinished;

    // Each answers false, starting nothing, while something runs or the
    // collector is being read otherwise (the log says so).
    bool ReadAll(const PCounterData &collector);
    // depth: the reading depth as entered (0: leave it); the collector is
    // told one more, so that the day of the reading itself is counted too.
    bool Write(const PCounterData &collector, int depth, bool clear);
    bool Replay(const PCounterData &collector, std::int64_t bid);

    void Stop();
    bool Running() const { return FRunning; }

private:
    bool Claim(const PCounterData &collector);
    TCalcReader *NewReader();
    void DumpArrived(const QByteArray &dump, bool complete);
    void StartReplay(std::int64_t bid);
    void Finish(bool metersCreated);

    TCounterDB &FDataBase;
    PCounterData FCollector;
    std::shared_ptr<TReadingClaim> FClaim;
    QPointer<TCalcReader> FSchetchik;
    TCaptureReplay *FReplay = nullptr;
    bool FRunning = false;
    bool FNoData = true;   // the reading kept no capture: its end is the end
};
