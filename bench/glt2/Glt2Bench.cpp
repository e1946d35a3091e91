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

struct TResult {
    int records = 0;
    double seconds = 0;
};

// Reads the simulator's meter as a view does, the event loop running meanwhile.
TResult Read(const TSimProcess &sim, TBaudRate baud, TParity parity)
{
    ReadEverything(kDays, kHours);
    auto *reader = new TGlt2(TTransport::Serial);
    reader->FCData = SimMeter(sim.Line(), baud, parity);
    TResult result;
    reader->SetAddDataCallBack([&result](const TGLT2RealRec &, std::int64_t, std::uint16_t, const TRazrb &) {
        ++result.records;
    });
    result.seconds = RunReading(reader);
    return result;
}

QStringList Archive()
{
    return {"--model", "glt2", "--now", "2024-02-28 14:23", "--days", QString::number(kDays), "--hours",
            QString::number(kHours)};
}

void Paced(benchmark::State &state)
{
    for (auto _ : state) {
        TSimProcess sim(Archive() + QStringList{"--baud", "9600", "--format", "8E1"});
        if (!sim.Running()) {
            state.SkipWithError("no simulator");
            return;
        }
        const TResult result = Read(sim, br9600, prEven);
        sim.Stop();
        state.counters["records"] = result.records;
        WireCounters(state, result.seconds, sim.TotalBytes());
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
        const TResult result = Read(sim, br9600, prNone);
        state.counters["records"] = result.records;
        state.counters["records_per_s"] = result.records / result.seconds;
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
