// A load run of the push server: simulated KELD-030 adapters, each with a
// GLT-2 holding 30 daily and 48 hourly records, connect to a server on the
// loopback interface and are read into a fresh database.
//   one_s:   one adapter alone, from its connection to the end of its reading.
//   all_s:   100 adapters connecting at once, until the last one is done.
//   ratio:   all_s / (100 * one_s); below 1 the connections overlap (the
//            stores themselves are serialised in the main thread).
//   stored_once: adapters whose every record is stored exactly once (the
//            run fails unless all are).

#include "core/Settings.h"
#include "services/PushServer.h"
#include "storage/CounterDB.h"
#include "storage/InterbaseDB.h"
#include "support/BenchDatabase.h"
#include "support/QtBenchMain.h"

#include "SimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace {

constexpr int kAdapters = 100;
constexpr int kDays = 30;
constexpr int kHours = 48;
constexpr int kTimeoutMs = 20 * 60 * 1000;

// Runs the main thread's event loop (the stores) until done holds.
bool RunUntil(const std::function<bool()> &done)
{
    QTimer tick;
    tick.start(20);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Pushes count adapters numbered from serial on; seconds until all are done.
double Push(TPushServer &server, int count, int serial)
{
    const int before = server.Accepted();
    TSimProcess sim({"--quiet", "--model", "glt2", "--now", "2024-02-28 14:23", "--days", QString::number(kDays),
                     "--hours", QString::number(kHours), "--serial", QString::number(serial), "--adapters",
                     QString::number(count), "--keld030", QStringLiteral("127.0.0.1:%1").arg(server.Port())});
    if (!sim.Running())
        return -1;
    QElapsedTimer clock;
    clock.start();
    if (!RunUntil([&] { return server.Accepted() >= before + count && server.Connections() == 0; }))
        return -1;
    return double(clock.elapsed()) / 1000.0;
}

// Meters numbered from serial on with exactly the records their adapter holds.
int StoredOnce(TCounterDB &db, int count, int serial)
{
    TSelect q(db, QStringLiteral("SELECT COUNT(*) FROM COUNTER c WHERE CAST(c.NUMBER AS BIGINT) BETWEEN %1 AND %2 "
                                 "AND (SELECT COUNT(*) FROM GLT2DAYSDATA d WHERE d.CID=c.ID)=%3 "
                                 "AND (SELECT COUNT(DISTINCT d.DT) FROM GLT2DAYSDATA d WHERE d.CID=c.ID)=%3 "
                                 "AND (SELECT COUNT(*) FROM GLT2HOURSDATA h WHERE h.CID=c.ID)=%4 "
                                 "AND (SELECT COUNT(DISTINCT h.DT) FROM GLT2HOURSDATA h WHERE h.CID=c.ID)=%4;")
                      .arg(serial).arg(serial + count - 1).arg(kDays).arg(kHours));
    return q->Fields(0).AsInt64();
}

void PushLoad(benchmark::State &state)
{
    TGLT2Opt opt;
    opt.cMBUS = false;
    SetGlt2Opt(opt);
    TInterbaseDB db(BenchDatabase());
    TPushServer server(&db);
    if (!server.Listen(0)) {
        state.SkipWithError("no port");
        return;
    }
    server.start();
    int serial = 50000000;
    for (auto _ : state) {
        const double one = Push(server, 1, serial);
        const double all = Push(server, kAdapters, serial + 1);
        if (one <= 0 || all <= 0) {
            state.SkipWithError("adapters not done in time");
            return;
        }
        const int stored = StoredOnce(db, kAdapters + 1, serial);
        state.counters["one_s"] = one;
        state.counters["all_s"] = all;
        state.counters["ratio"] = all / (kAdapters * one);
        state.counters["stored_once"] = stored - 1;
        if (stored != kAdapters + 1)
            state.SkipWithError("records missing or stored twice");
        serial += 1000;
    }
}
BENCHMARK(PushLoad)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks<QCoreApplication>(argc, argv);
}
