// A full GLT-2 V3 reading from the meter simulator on a pseudo terminal:
// current values, 100 daily and 240 hourly archive entries, each as two
// telegrams. Argument: 0 old firmware, 1 new (its answers are checksummed
// and waited for by their frame length).
//   Glt2V3Unlimited: at the terminal's own speed; records per second.
//   Glt2V3Paced: at 9600 baud 8E1; wire_ratio as the GLT-2's Paced.

#include "protocols/glt2v3/Glt2V3Device.h"

#include "BenchReading.h"
#include "SimProcess.h"

#include <benchmark/benchmark.h>

namespace {

// A shorter archive than the GLT-2 bench reads: each entry takes two
// telegrams of about 200 bytes.
constexpr int kDays = 100;
constexpr int kHours = 240;

QStringList Arguments(const benchmark::State &state, const QStringList &line)
{
    QStringList arguments{"--model", "glt2v3", "--now", "2024-02-28 14:23", "--days", QString::number(kDays),
                          "--hours", QString::number(kHours)};
    if (state.range(0) != 0)
        arguments << "--new-firmware";
    return arguments + line;
}

struct TResult {
    int records = 0;
    double seconds = 0;
};

TResult Read(const PCounterData &meter)
{
    ReadEverything(kDays, kHours);
    auto *reader = new TGlt2V3Device(TTransport::Serial);
    reader->FCData = meter;
    TResult result;
    reader->SetAddRealDataCallBack([&result](TGLT2V3xx *) { ++result.records; });
    reader->SetAddLoopDataCallBack([&result](TGLT2V3xxLoop *, std::int32_t) { ++result.records; });
    result.seconds = RunReading(reader);
    return result;
}

void Glt2V3Unlimited(benchmark::State &state)
{
    for (auto _ : state) {
        TSimProcess sim(Arguments(state, {"--quiet"}));
        if (!sim.Running()) {
            state.SkipWithError("no simulator");
            return;
        }
        const TResult result = Read(SimMeter(sim.Line(), br9600, prNone));
        state.counters["records"] = result.records;
        state.counters["records_per_s"] = result.records / result.seconds;
        state.counters["exchanges_per_s"] = (2 * result.records) / result.seconds;
    }
}
BENCHMARK(Glt2V3Unlimited)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void Glt2V3Paced(benchmark::State &state)
{
    for (auto _ : state) {
        int records = 0;
        const TPacedRun run = PacedRun(Arguments(state, {}), [&records](const PCounterData &meter) {
            const TResult result = Read(meter);
            records = result.records;
            return result.seconds;
        });
        if (!run.ran) {
            state.SkipWithError("no simulator");
            return;
        }
        PacedCounters(state, run, records);
    }
}
BENCHMARK(Glt2V3Paced)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
