// A collector's capture of 50 GLT-2 meters with 60 daily records each,
// replayed into a database, against storing the same records directly (as a
// reading of each meter on its own line would store them), in the same run.
//   Replay: the capture stored, replayed meter by meter; items are the
//           records stored (current values, daily data and daily errors).
//   DirectStore: the same daily records, decoded beforehand, stored with the
//           storing step alone.
// Both make new meters every iteration, so that every record is new.

#include "acquisition/DataBaseNet.h"
#include "core/MeterKinds.h"
#include "core/Settings.h"
#include "protocols/glt2/Glt2.h"
#include "services/calcreader/CaptureReplay.h"
#include "services/DeviceMeters.h"
#include "services/glt2/Glt2Store.h"
#include "storage/calcreader/Captures.h"
#include "storage/CounterDB.h"
#include "storage/CounterRows.h"
#include "storage/InterbaseDB.h"
#include "support/BenchDatabase.h"
#include "support/QtBenchMain.h"

#include "SimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int kMeters = 50;
constexpr int kDays = 60;
constexpr qint64 kCollector = 900000;

void RunUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

const QByteArray &Capture()
{
    static const QByteArray capture = [] {
        QStringList meters;
        for (int n = 1; n <= kMeters; ++n)
            meters << QStringLiteral("glt2:%1").arg(30000000 + n);
        return TSimProcess::CollectorMemory({"--model", "collector", "--collector-meters", meters.join(u','), "--now",
                                             "2024-02-28 14:23", "--days", QString::number(kDays), "--hours", "0"});
    }();
    return capture;
}

// The database for both: daily data and errors only, as the capture holds.
TInterbaseDB &Db()
{
    static const std::unique_ptr<TInterbaseDB> db = [] {
        TGLT2Opt opt;
        opt.Reads = 1 | 2 | 8;
        opt.DayLimit = kMeters * kDays;   // the plain replay reads every meter in one walk
        opt.cMBUS = false;
        SetGlt2Opt(opt);
        return std::make_unique<TInterbaseDB>(BenchDatabase());
    }();
    return *db;
}

// The meters of earlier iterations give up their numbers: the next
// iteration's records belong to new meters.
void Renumber(TCounterDB &db)
{
    db.UpdateIBQuery("UPDATE COUNTER SET NUMBER = 'old' || ID WHERE TYPE <> 4;");
}

qint64 StoredRows(TCounterDB &db)
{
    qint64 rows = 0;
    for (const char *table : {"GLT2REALDATA", "GLT2DAYSDATA", "GLT2DATEERRORS"}) {
        TSelect q(db, QStringLiteral("SELECT COUNT(*) FROM %1;").arg(table));
        rows += q->Fields(0).AsInt64();
    }
    return rows;
}

void Replay(benchmark::State &state)
{
    TInterbaseDB &db = Db();
    db.UpdateIBQuery("UPDATE OR INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER) VALUES (900000, 0, 4, 'bench', '0') "
                     "MATCHING (ID);");
    TCounterData collector;
    collector.ID = kCollector;
    collector.ctype = mkCalcReader;
    const std::int64_t bid = NextCaptureNumber(db, kCollector);
    InsertCapture(db, kCollector, bid, QStringLiteral("bench"), Capture());
    qint64 records = 0;
    for (auto _ : state) {
        Renumber(db);
        const qint64 before = StoredRows(db);
        TCaptureReplay replay(db, collector, bid);
        bool done = false;
        replay.OnFinished = [&](bool) { done = true; };
        QElapsedTimer clock;
        clock.start();
        replay.Start();
        RunUntil([&] { return done; });
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        records += StoredRows(db) - before;
    }
    state.SetItemsProcessed(records);
}
BENCHMARK(Replay)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

// One decoded record of the capture.
struct TDecoded {
    TGLT2RealRec record;
    std::int64_t list;
    std::uint16_t kind;
    TRazrb razrb;
};

// The capture's records as one plain replay decodes them, nothing stored.
const std::vector<TDecoded> &Decoded()
{
    static const std::vector<TDecoded> decoded = [] {
        std::vector<TDecoded> records;
        TInterbaseDB &db = Db();
        const std::int64_t bid = NextCaptureNumber(db, kCollector);
        InsertCapture(db, kCollector, bid, QStringLiteral("bench"), Capture());
        auto net = std::make_unique<TDataBaseNet>();
        net->SetDataBase(&db);
        net->SetCID(kCollector);
        net->SetBID(bid);
        auto *reader = new TGlt2(TTransport::Replay);
        reader->SetTransport(std::move(net));
        reader->SetSimple();
        reader->FCData = std::make_shared<TCounterData>();
        reader->SetAddDataCallBack([&](const TGLT2RealRec &record, std::int64_t list, std::uint16_t kind,
                                       const TRazrb &razrb) { records.push_back({record, list, kind, razrb}); });
        bool done = false;
        reader->SetTerminateCallBack([&](TAbstructCounter &) { done = true; });
        reader->ReadAllData();
        RunUntil([&] { return done; });
        return records;
    }();
    return decoded;
}

void DirectStore(benchmark::State &state)
{
    TInterbaseDB &db = Db();
    const std::vector<TDecoded> &records = Decoded();
    qint64 stored = 0;
    for (auto _ : state) {
        Renumber(db);
        std::map<QString, TCounterData> meters;
        for (const TDecoded &d : records)
            if (!meters.count(d.record.Number))
                meters[d.record.Number] = FindOrCreateMeter(db, d.record.Number, mkGLT2);
        QElapsedTimer clock;
        clock.start();
        for (const TDecoded &d : records)
            StoreGlt2Record(d.record, d.kind, meters[d.record.Number], d.list, d.razrb, db);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        stored += qint64(records.size());
    }
    state.SetItemsProcessed(stored);
}
BENCHMARK(DirectStore)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks<QCoreApplication>(argc, argv);
}
