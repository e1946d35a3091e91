// Request/answer exchanges of the reading cycle with the meter simulator on a
// pseudo terminal: a REQ_UD2 and its 120-byte variable-data telegram.
//   Exchanges: exchanges per second at unlimited speed (the 5 ms poll of the
//     answer wait is what limits them).
//   WireRatio: 100 exchanges at 9600 baud 8E1; wire_ratio is the measured
//     time over the pure wire time of all bytes both ways.

#include "acquisition/AbstructCounter.h"

#include "SimProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace {

class TBenchCounter : public TAbstructCounter {
public:
    TBenchCounter() : TAbstructCounter(TTransport::Serial) {}

    bool Open(const QString &port, TBaudRate baud, TParity parity)
    {
        FCData = std::make_shared<TCounterData>();
        FCData->address = 1;
        FCData->comport = port;
        FCData->boudrate = baud;
        FCData->parity = parity;
        FMBusNet->SetParam(FCData);
        return FMBusNet->Connect() == 0;
    }

    int DataRequest()
    {
        NewFrame(mfShort, kMBusReqUd2);
        return Exchange();
    }
};

void Exchanges(benchmark::State &state)
{
    TSimProcess sim({"--quiet"});
    TBenchCounter counter;
    if (!sim.Running() || !counter.Open(sim.Line(), br9600, prNone)) {
        state.SkipWithError("no simulator");
        return;
    }
    for (auto _ : state)
        if (counter.DataRequest() < 0)
            state.SkipWithError("no answer");
    state.counters["exchanges_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Exchanges)->Unit(benchmark::kMillisecond)->UseRealTime();

void WireRatio(benchmark::State &state)
{
    constexpr int kExchanges = 100;
    constexpr double kBitsPerChar = 11;   // start, 8 data, even parity, stop
    constexpr double kBaud = 9600;
    for (auto _ : state) {
        TSimProcess sim({"--baud", "9600", "--format", "8E1"});
        TBenchCounter counter;
        if (!sim.Running() || !counter.Open(sim.Line(), br9600, prEven)) {
            state.SkipWithError("no simulator");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kExchanges; ++i)
            if (counter.DataRequest() < 0)
                state.SkipWithError("no answer");
        const double measured = double(clock.nsecsElapsed()) / 1e9;
        sim.Stop();
        const double wire = double(sim.TotalBytes()) * kBitsPerChar / kBaud;
        state.counters["measured_s"] = measured;
        state.counters["wire_s"] = wire;
        state.counters["wire_ratio"] = measured / wire;
    }
}
BENCHMARK(WireRatio)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);   // the serial port's receive thread runs an event loop
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
