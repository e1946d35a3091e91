#pragma once

#include "core/CounterData.h"
#include "core/ReadQueue.h"
#include "services/IntervalSchedule.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class TAbstructCounter;
class TCounterDB;

// Reads meters in the background: those whose schedule falls due and those
// queued on demand, one after another inside this thread, storing every
// record as a reading from a view would.
//
// The main window hands it each minute of its clock (AddTime) and queues
// meters (AddCounter, then StartRead). Each wake-up works through the
// ticks, then the minute periods, then the meters queued, and sleeps again.
// Records are stored through the main thread (the readers hand them over
// there), so the application's event loop must run.
class TIntervalTimer : public QThread, public TReadQueue {
public:
    explicit TIntervalTimer(TCounterDB *dataBase = nullptr);
    // Stops the thread: the meter being read ends its reading first.
    ~TIntervalTimer() override;

    TCounterDB *FDataBase;
    // The clock the minute periods count by; tests set another.
    std::function<QDateTime()> FNow = [] { return QDateTime::currentDateTime(); };
    // Off on a workstation whose meters another one reads on schedule, so
    // that no meter is read twice: only the meters queued on demand are read.
    // Set before start().
    bool FScheduled = true;

    void AddTime(int day, int hour, int minute) override;
    // Does not wake the thread: StartRead does, once the meters are queued.
    void AddCounter(std::int64_t id) override;
    void StartRead() override;
    // Asks the thread to end and waits for it, the meter being read included.
    void Stop();

    // Nothing queued and the thread asleep: all work handed over so far is done.
    bool Idle() const;

protected:
    void run() override;

private:
    bool SleepUntilWoken();
    void Wake();
    void Ticks();
    void MinutePeriods();
    void Meters();
    void ReadMeter(std::int64_t id);
    void QueueCounters(const QList<qint64> &ids);

    mutable QMutex FTimeLock;
    QList<TTick> FTimeList;          // oldest first
    mutable QMutex FCIDLock;
    QList<std::int64_t> FCIDList;    // oldest first
    PCounterData FGLT2Data;          // the meter being read

    mutable QMutex FWakeLock;
    QWaitCondition FWakeCondition;
    bool FWoken = true;              // the body runs once at the start
    bool FSleeping = false;
    std::atomic<bool> FStop{false};
    QMutex FReaderLock;
    TAbstructCounter *FReader = nullptr;   // the reading in progress, for Stop
};
