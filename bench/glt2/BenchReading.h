#pragma once

#include "acquisition/AbstructCounter.h"
#include "core/Settings.h"

#include "SimProcess.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

// Reading settings that fetch everything, up to the given archive depths.
inline void ReadEverything(int days, int hours)
{
    TGLT2Opt opt;
    opt.Reads = 1 | 2 | 4 | 8 | 16;
    opt.DayLimit = days;
    opt.HourLimit = hours;
    SetGlt2Opt(opt);
}

// The simulator's meter on its terminal.
inline PCounterData SimMeter(const QString &line, TBaudRate baud, TParity parity)
{
    auto meter = std::make_shared<TCounterData>();
    meter->address = 1;
    meter->comport = line;
    meter->boudrate = baud;
    meter->parity = parity;
    return meter;
}

// Starts the reader as a view does and runs the event loop until it ends:
// the seconds it took.
inline double RunReading(TAbstructCounter *reader)
{
    QEventLoop loop;
    reader->SetTerminateCallBack([&](TAbstructCounter &) { loop.quit(); });
    QElapsedTimer clock;
    clock.start();
    reader->ReadAllData();
    loop.exec();
    return double(clock.nsecsElapsed()) / 1e9;
}

// A reading paced at 9600 baud 8E1 from the simulator started with
// arguments: read runs it on the simulator's line and answers its seconds;
// wire is the pure wire time of every byte both ways.
struct TPacedRun {
    bool ran = false;
    double seconds = 0;
    double wire = 0;
    double Ratio() const { return seconds / wire; }
};

inline TPacedRun PacedRun(const QStringList &arguments, const std::function<double(const PCounterData &)> &read)
{
    constexpr double kBitsPerChar = 11;   // start, 8 data, even parity, stop
    constexpr double kBaud = 9600;
    TSimProcess sim(arguments + QStringList{"--baud", "9600", "--format", "8E1"});
    if (!sim.Running())
        return {};
    TPacedRun run;
    run.ran = true;
    run.seconds = read(SimMeter(sim.Line(), br9600, prEven));
    sim.Stop();
    run.wire = double(sim.TotalBytes()) * kBitsPerChar / kBaud;
    return run;
}

// The counters of a paced run that delivered records.
inline void PacedCounters(benchmark::State &state, const TPacedRun &run, int records)
{
    state.counters["records"] = records;
    state.counters["measured_s"] = run.seconds;
    state.counters["wire_s"] = run.wire;
    state.counters["wire_ratio"] = run.Ratio();
}

// A GLT-2 reading as a view starts it (Glt2Bench.cpp): records delivered,
// and its seconds.
int ReadGlt2(const PCounterData &meter, int days, int hours, double &seconds);
