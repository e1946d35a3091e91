#pragma once

#include "acquisition/AbstructCounter.h"
#include "core/Settings.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>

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

// The counters of a reading at 9600 baud 8E1 that moved bytes in both
// directions: wire_ratio is its time over the pure wire time of those bytes.
inline void WireCounters(benchmark::State &state, double seconds, qint64 bytes)
{
    constexpr double kBitsPerChar = 11;   // start, 8 data, even parity, stop
    constexpr double kBaud = 9600;
    const double wire = double(bytes) * kBitsPerChar / kBaud;
    state.counters["measured_s"] = seconds;
    state.counters["wire_s"] = wire;
    state.counters["wire_ratio"] = seconds / wire;
}
