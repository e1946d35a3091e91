#include "services/IntervalTimer.h"

#include "acquisition/AbstructCounter.h"
#include "acquisition/MainThread.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "services/ReaderSetup.h"
#include "services/ReadingClaim.h"
#include "storage/CounterDB.h"
#include "storage/CounterRows.h"

#include <QMutexLocker>

#include <exception>

namespace {

// A database failure of one step goes to the log; the thread goes on.
template <typename TStep>
void Guarded(const TStep &step)
{
    try {
        step();
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
}

} // namespace

TIntervalTimer::TIntervalTimer(TCounterDB *dataBase) : FDataBase(dataBase) {}

TIntervalTimer::~TIntervalTimer()
{
    Stop();
}

void TIntervalTimer::AddTime(int day, int hour, int minute)
{
    if (!FScheduled)
        return;
    {
        QMutexLocker lock(&FTimeLock);
        FTimeList.append({day, hour, minute});
    }
    Wake();
}

void TIntervalTimer::AddCounter(std::int64_t id)
{
    QMutexLocker lock(&FCIDLock);
    FCIDList.append(id);
}

void TIntervalTimer::StartRead()
{
    Wake();
}

void TIntervalTimer::Stop()
{
    FStop = true;
    {
        QMutexLocker lock(&FReaderLock);
        if (FReader)
            FReader->StopRead();
    }
    Wake();
    // A reader hands its records to the main thread and waits there.
    WaitForThread(*this);
}

bool TIntervalTimer::Idle() const
{
    QMutexLocker lock(&FWakeLock);
    return FSleeping && !FWoken;
}

void TIntervalTimer::Wake()
{
    QMutexLocker lock(&FWakeLock);
    FWoken = true;
    FWakeCondition.wakeAll();
}

bool TIntervalTimer::SleepUntilWoken()
{
    QMutexLocker lock(&FWakeLock);
    FSleeping = true;
    while (!FWoken && !FStop)
        FWakeCondition.wait(&FWakeLock);
    FSleeping = false;
    FWoken = false;
    return !FStop;
}

void TIntervalTimer::run()
{
    while (SleepUntilWoken()) {
        if (!FDataBase)
            continue;
        if (FScheduled) {
            Ticks();
            Guarded([this] { QueueCounters(CountersDueEvery(*FDataBase, MinutesSince2017(FNow()))); });
        }
        Meters();
    }
}

void TIntervalTimer::QueueCounters(const QList<qint64> &ids)
{
    for (qint64 id : ids)
        AddCounter(id);
}

void TIntervalTimer::Ticks()
{
    for (;;) {
        TTick tick;
        {
            QMutexLocker lock(&FTimeLock);
            if (FTimeList.isEmpty())
                return;
            tick = FTimeList.first();
        }
        Guarded([&] { QueueCounters(CountersDueAt(*FDataBase, tick)); });
        QMutexLocker lock(&FTimeLock);
        FTimeList.removeFirst();
    }
}

void TIntervalTimer::Meters()
{
    while (!FStop) {
        std::int64_t id = 0;
        {
            QMutexLocker lock(&FCIDLock);
            if (FCIDList.isEmpty())
                return;
            id = FCIDList.first();
        }
        Guarded([&] { ReadMeter(id); });
        QMutexLocker lock(&FCIDLock);
        FCIDList.removeFirst();
    }
}

void TIntervalTimer::ReadMeter(std::int64_t id)
{
    const QList<TCounterData> rows = LoadCounters(*FDataBase, QStringLiteral(" where a.ID=?"), {qlonglong(id)});
    if (rows.isEmpty()) {
        Log().Add(Tr("itNoCounter", QStringLiteral("Прибор с кодом %1 не найден: чтение пропущено.")).arg(id));
        return;
    }
    if (IsGroup(rows.first().ctype))
        return;
    FGLT2Data = std::make_shared<TCounterData>(rows.first());
    const TReadingClaim claim(FGLT2Data->ID);
    if (!claim.Held()) {
        LogAlreadyBeingRead(*FGLT2Data);
        return;
    }
    const std::unique_ptr<TAbstructCounter> reader =
        PrepareReader(MeterKind(FGLT2Data->ctype).background, FGLT2Data, *FDataBase);
    if (!reader) {
        Log().Add(Tr("itNoReader", QStringLiteral("Прибор \"%1\" не читается в фоне: чтение пропущено."))
                      .arg(FGLT2Data->name));
        return;
    }
    {
        QMutexLocker lock(&FReaderLock);
        if (FStop)
            return;
        FReader = reader.get();
    }
    reader->ExecuteSync();
    QMutexLocker lock(&FReaderLock);
    FReader = nullptr;
}
