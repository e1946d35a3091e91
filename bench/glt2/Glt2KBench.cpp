// A GLT-2K reading from the meter simulator on a pseudo terminal at 9600
// baud 8E1, beside a GLT-2 reading of the same archive depth in the same
// run: current values, 40 daily and 72 hourly records (each loop ends when
// its ring comes round). wire_ratio is the reading's time over the pure
// wire time of all its telegrams both ways; glt2_wire_ratio the GLT-2's.

#include "protocols/glt2k/Glt2K.h"

#include "BenchReading.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kDays = 40;
constexpr int kHours = 72;

QStringList Archive(const char *model)
{
    return {"--model", model, "--now", "2024-02-28 14:23", "--days", QString::number(kDays), "--hours",
            QString::number(kHours)};
}

double ReadGlt2K(const PCounterData &meter, int &records)
{
    ReadEverything(kDays, kHours);
    auto *reader = new TGlt2K(TTransport::Serial);
    reader->FCData = meter;
    reader->SetAddDataCallBack(
        [&records](const TGLT2KRealRec &, std::int64_t, std::uint16_t, const TRazrbK &, std::uint8_t) { ++records; });
    return RunReading(reader);
}

void Glt2KPaced(benchmark::State &state)
{
    for (auto _ : state) {
        int records = 0;
        const TPacedRun k = PacedRun(Archive("glt2k"), [&records](const PCounterData &meter) {
            return ReadGlt2K(meter, records);
        });
        const TPacedRun glt2 = PacedRun(Archive("glt2"), [](const PCounterData &meter) {
            double seconds = 0;
            ReadGlt2(meter, kDays, kHours, seconds);
            return seconds;
        });
        if (!k.ran || !glt2.ran) {
            state.SkipWithError("no simulator");
            return;
        }
        PacedCounters(state, k, records);
        state.counters["glt2_wire_ratio"] = glt2.Ratio();
    }
}
BENCHMARK(Glt2KPaced)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
