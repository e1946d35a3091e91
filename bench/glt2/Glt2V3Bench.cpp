// A full GLT-2 V3 reading from the meter simulator on a pseudo terminal at
// its own speed: current values, 100 daily and 240 hourly archive entries,
// each as two telegrams. Argument: 0 old firmware, 1 new (its answers are
// checksummed and waited for by their frame length).

#include "protocols/glt2v3/Glt2V3Device.h"

#include "BenchReading.h"
#include "SimProcess.h"

#include <benchmark/benchmark.h>

namespace {

// Each telegram costs at least one 50 ms poll: a shorter archive than the
// GLT-2 bench reads keeps a run near half a minute.
constexpr int kDays = 100;
constexpr int kHours = 240;

void Glt2V3Unlimited(benchmark::State &state)
{
    const bool newFirmware = state.range(0) != 0;
    for (auto _ : state) {
        QStringList arguments{"--model", "glt2v3", "--now", "2024-02-28 14:23", "--days", QString::number(kDays),
                              "--hours", QString::number(kHours), "--quiet"};
        if (newFirmware)
            arguments << "--new-firmware";
        TSimProcess sim(arguments);
        if (!sim.Running()) {
            state.SkipWithError("no simulator");
            return;
        }
        ReadEverything(kDays, kHours);
        auto *reader = new TGlt2V3Device(TTransport::Serial);
        reader->FCData = SimMeter(sim.Line(), br9600, prNone);
        int records = 0;
        reader->SetAddRealDataCallBack([&records](TGLT2V3xx *) { ++records; });
        reader->SetAddLoopDataCallBack([&records](TGLT2V3xxLoop *, std::int32_t) { ++records; });
        const double seconds = RunReading(reader);
        state.counters["records"] = records;
        state.counters["records_per_s"] = records / seconds;
        state.counters["exchanges_per_s"] = (2 * records) / seconds;
    }
}
BENCHMARK(Glt2V3Unlimited)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
