// A full GLT-2 reading from the meter simulator on a pseudo terminal: current
// values, 1000 daily and 2400 hourly records, each with its error record.
//   Paced: at 9600 baud 8E1; wire_ratio is the reading's time over the pure
//     wire time of all its telegrams both ways.
//   Unlimited: at the pseudo terminal's own speed; records delivered per second.

#include "protocols/glt2/Glt2.h"

#include "BenchReading.h"
#include "SimProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

constexpr int kDays = 1000;
constexpr int kHours = 2400;

} // namespace

// Reads the simulator's meter as a view does, the event loop running
// meanwhile, with the reading settings for days and hours.
int ReadGlt2(const PCounterData &meter, int days, int hours, double &seconds)
{
    ReadEverything(days, hours);
    auto *reader = new TGlt2(TTransport::Serial);
    reader->FCData = meter;
    int records = 0;
    reader->SetAddDataCallBack([&records](const TGLT2RealRec &, std::int64_t, std::uint16_t, const TRazrb &) {
        ++records;
    });
    seconds = RunReading(reader);
    return records;
}

namespace {

QStringList Archive()
{
    return {"--model", "glt2", "--now", "2024-02-28 14:23", "--days", QString::number(kDays), "--hours",
            QString::number(kHours)};
}

void Paced(benchmark::State &state)
{
    for (auto _ : state) {
        int records = 0;
        const TPacedRun run = PacedRun(Archive(), [&records](const PCounterData &meter) {
            double seconds = 0;
            records = ReadGlt2(meter, kDays, kHours, seconds);
            return seconds;
        });
        if (!run.ran) {
            state.SkipWithError("no simulator");
            return;
        }
        PacedCounters(state, run, records);
    }
}
BENCHMARK(Paced)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void Unlimited(benchmark::State &state)
{
    for (auto _ : state) {
        TSimProcess sim(Archive() + QStringList{"--quiet"});
        if (!sim.Running()) {
            state.SkipWithError("no simulator");
            return;
        }
        double seconds = 0;
        const int records = ReadGlt2(SimMeter(sim.Line(), br9600, prNone), kDays, kHours, seconds);
        state.counters["records"] = records;
        state.counters["records_per_s"] = records / seconds;
    }
}
BENCHMARK(Unlimited)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);   // records and the end arrive through its event loop
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
