// Statement rates of the database layer on an embedded Firebird file with
// forced writes on, beside the raw rate of one committed insert through the
// OO API (what commit-per-statement costs on this disk).

#include "storage/CounterDB.h"
#include "storage/InterbaseDB.h"
#include "support/BenchDatabase.h"

#include <benchmark/benchmark.h>

namespace {

void UpdateIBQuery(benchmark::State &state)
{
    TInterbaseDB db(BenchDatabase());
    for (auto _ : state)
        db.UpdateIBQuery("UPDATE OPT SET OPT.FTRUNC=2;");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UpdateIBQuery)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

void SelectAndStopQuery(benchmark::State &state)
{
    TInterbaseDB db(BenchDatabase());
    for (auto _ : state) {
        TSelect q(db, "SELECT INFO.VER FROM INFO;");
        benchmark::DoNotOptimize(q->Fields(0).AsTrimmed());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SelectAndStopQuery)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

BENCHMARK(RawCommittedInsert)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
