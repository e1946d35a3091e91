#include "services/calcreader/CollectorReading.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "protocols/calcreader/CalcReader.h"
#include "services/calcreader/CaptureReplay.h"
#include "services/ReadingClaim.h"
#include "storage/calcreader/Captures.h"

#include <QDateTime>

#include <exception>

namespace {

constexpr int kShortestDump = 10;   // bytes; a shorter one holds no telegram

} // namespace

std::int64_t StoreCollectorDump(TCounterDB &db, const TCounterData &collector, const QByteArray &dump, bool complete)
{
    if (dump.size() < kShortestDump)
        return 0;
    const std::int64_t bid = NextCaptureNumber(db, collector.ID);
    QString info = QStringLiteral("Обработка данных прибора ") + collector.name + u' '
                 + DateToSQL(QDateTime::currentDateTime());
    if (!complete)
        info += u' ' + Tr("crIncomplete", QStringLiteral("(чтение не закончено, данные неполные)"));
    InsertCapture(db, collector.ID, bid, info, dump);
    return bid;
}

TCollectorReading::TCollectorReading(TCounterDB &db, QObject *parent) : QObject(parent), FDataBase(db) {}

TCollectorReading::~TCollectorReading()
{
    // The reading ends on its own; nothing of it reaches this object any more.
    if (FSchetchik)
        FSchetchik->StopRead();
}

bool TCollectorReading::Claim(const PCounterData &collector)
{
    if (!collector)
        return false;
    auto claim = std::make_shared<TReadingClaim>(collector->ID);
    if (FRunning || !claim->Held()) {
        LogAlreadyBeingRead(*collector);
        return false;
    }
    FClaim = std::move(claim);
    FCollector = collector;
    FRunning = true;
    FNoData = true;
    return true;
}

TCalcReader *TCollectorReading::NewReader()
{
    auto *reader = new TCalcReader(TTransport::PlainSerial);
    reader->SetSimple();
    reader->FCData = FCollector;
    FSchetchik = reader;
    return reader;
}

bool TCollectorReading::ReadAll(const PCounterData &collector)
{
    if (!Claim(collector))
        return false;
    TCalcReader *reader = NewReader();
    reader->SetAddDataCallBack([this](const QByteArray &dump, bool complete) { DumpArrived(dump, complete); }, this);
    reader->SetTerminateCallBack([this](TAbstructCounter &) {
        if (FNoData)
            Finish(false);
    }, this);
    reader->ReadAllData();   // frees itself when it ends
    return true;
}

bool TCollectorReading::Write(const PCounterData &collector, int depth, bool clear)
{
    if (!Claim(collector))
        return false;
    TCalcReader *reader = NewReader();
    reader->FDaysRead = depth > 0 ? depth + 1 : 0;
    reader->FClearData = clear;
    reader->SetTerminateCallBack([this](TAbstructCounter &) { Finish(false); }, this);
    reader->WriteInfo();
    return true;
}

bool TCollectorReading::Replay(const PCounterData &collector, std::int64_t bid)
{
    if (!Claim(collector))
        return false;
    StartReplay(bid);
    return true;
}

void TCollectorReading::Stop()
{
    if (FSchetchik)
        FSchetchik->StopRead();
    if (FReplay)
        FReplay->Stop();
}

void TCollectorReading::DumpArrived(const QByteArray &dump, bool complete)
{
    std::int64_t bid = 0;
    try {
        bid = StoreCollectorDump(FDataBase, *FCollector, dump, complete);
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
    if (bid == 0)
        return;
    if (OnCaptureStored)
        OnCaptureStored();
    StartReplay(bid);
}

void TCollectorReading::StartReplay(std::int64_t bid)
{
    FNoData = false;
    FReplay = new TCaptureReplay(FDataBase, *FCollector, bid, this);
    FReplay->OnFinished = [this](bool metersCreated) { Finish(metersCreated); };
    FReplay->Start(0);
}

void TCollectorReading::Finish(bool metersCreated)
{
    if (FReplay) {
        FReplay->deleteLater();
        FReplay = nullptr;
    }
    FClaim.reset();
    FRunning = false;
    if (OnFinished)
        OnFinished(metersCreated);
}
