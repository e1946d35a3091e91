// Statement rates of the database layer on an embedded Firebird file with
// forced writes on, beside the raw rate of one committed insert through the
// OO API (what commit-per-statement costs on this disk).

#include "storage/CounterDB.h"
#include "storage/FbConnection.h"
#include "storage/InterbaseDB.h"
#include "storage/Schema.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QTemporaryDir *benchDir;

const TDatabaseLogin &BenchFile()
{
    static const TDatabaseLogin login = [] {
        benchDir = new QTemporaryDir;
        TDatabaseLogin l;
        l.Location = benchDir->filePath("bench.hdb");
        CreateDatabaseFile(l);
        return l;
    }();
    return login;
}

void UpdateIBQuery(benchmark::State &state)
{
    TInterbaseDB db(BenchFile());
    for (auto _ : state)
        db.UpdateIBQuery("UPDATE OPT SET OPT.FTRUNC=2;");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UpdateIBQuery)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

void SelectAndStopQuery(benchmark::State &state)
{
    TInterbaseDB db(BenchFile());
    for (auto _ : state) {
        TSelect q(db, "SELECT INFO.VER FROM INFO;");
        benchmark::DoNotOptimize(q->Fields(0).AsTrimmed());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SelectAndStopQuery)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// One row, one transaction, one commit, straight through the OO API.
void RawCommittedInsert(benchmark::State &state)
{
    auto attachment = AttachDatabase(BenchFile());
    const char sql[] = "INSERT INTO GLT2DAYSDATA (CID, DT, E1) VALUES (1, '01.01.2024', 1.5)";
    fb::Status status;
    for (auto _ : state) {
        Firebird::ITransaction *tr = attachment->startTransaction(status.get(), 0, nullptr);
        attachment->execute(status.get(), tr, 0, sql, 3, nullptr, nullptr, nullptr, nullptr);
        tr->commit(status.get());
    }
    attachment->detach(status.get());
    attachment.Forget();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawCommittedInsert)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
