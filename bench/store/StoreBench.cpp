// Storing GLT-2 archive records of 30 channels, against the raw rate of
// single-row committed inserts measured in the same run: storing runs in the
// user-interface thread while the reader waits, so it must keep up.

#include "services/glt2/Glt2Store.h"
#include "storage/glt2/Glt2Tables.h"
#include "storage/InterbaseDB.h"
#include "support/BenchDatabase.h"

#include <benchmark/benchmark.h>

namespace {

void StoreArchiveRecord(benchmark::State &state)
{
    TInterbaseDB db(BenchDatabase());
    db.UpdateIBQuery("UPDATE OR INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER) VALUES (77, 'bench', 1, '0000000077') "
                     "MATCHING (ID);");
    TCounterData meter;
    meter.ID = 77;
    meter.number = QStringLiteral("0000000077");
    TRazrb razrb{};
    razrb.fill(6);
    std::int64_t list = FieldBit(0);
    TGLT2RealRec record;
    for (int bit = 1; bit <= 29; ++bit) {
        list |= FieldBit(bit);
        SetChannelValue(record, bit, 1000.0 * bit);
    }
    static QDateTime date(QDate(2020, 1, 1), QTime(0, 0));   // every record a new hour, across runs
    for (auto _ : state) {
        record.DandT = date = date.addSecs(3600);
        benchmark::DoNotOptimize(StoreGlt2Record(record, 3, meter, list, razrb, db));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StoreArchiveRecord)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(RawCommittedInsert)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
