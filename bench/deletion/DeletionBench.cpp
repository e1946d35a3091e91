// Deleting a meter's archive before a date, 1,000,000 rows: the rate of the
// deletion the program runs (one transaction, date ranges, progress) beside
// that of one plain DELETE of the same rows, on the same file; and, with the
// deletion running off the interface thread as the program runs it, the
// longest the interface thread's event loop waited meanwhile.

#include "shell/BackgroundWork.h"
#include "storage/CounterDB.h"
#include "storage/Deletion.h"
#include "storage/InterbaseDB.h"
#include "support/BenchDatabase.h"
#include "support/QtBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

constexpr int kMeter = 7;
const QDateTime kCutOff = QDate(2002, 1, 1).startOfDay();

// rows archive rows a minute apart from 1 January 2000, all before the
// cut-off, and a day of rows after it that stay.
void Fill(TCounterDB &db, int rows)
{
    const QString insert = QStringLiteral(
        "INSERT INTO GLT2HOURSDATA (CID, DT, E1, V1, T1) VALUES (%1, DATEADD(:i MINUTE TO TIMESTAMP '%2'), :i, :i, 50);");
    db.UpdateListQuery({QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN"),
                        QStringLiteral("WHILE (i < %1) DO BEGIN").arg(rows),
                        insert.arg(kMeter).arg(QStringLiteral("2000-01-01 00:00")), QStringLiteral("i = i + 1; END"),
                        QStringLiteral("i = 0; WHILE (i < 1440) DO BEGIN"),
                        insert.arg(kMeter).arg(QStringLiteral("2002-01-01 00:00")), QStringLiteral("i = i + 1; END"),
                        QStringLiteral("END")});
}

// Reads the table through, so that the versions the last deletion left are
// collected before the next one is timed.
void Sweep(TCounterDB &db)
{
    TSelect q(db, "SELECT COUNT(*) FROM GLT2HOURSDATA;");
    benchmark::DoNotOptimize(q->Fields(0).AsInt64());
}

double Seconds(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e9;
}

// One deletion of rows freshly stored, timed; the file is left empty.
double TimedDeletion(TCounterDB &db, int rows, const std::function<void()> &deletion)
{
    Fill(db, rows);
    Sweep(db);
    const double seconds = Seconds(deletion);
    Sweep(db);
    db.UpdateIBQuery("DELETE FROM GLT2HOURSDATA;");
    Sweep(db);
    return seconds;
}

void DeleteBefore(benchmark::State &state)
{
    const int rows = int(state.range(0));
    TInterbaseDB db(BenchDatabase());
    double plain = 0, program = 0;
    bool plainFirst = true;   // the order changes every iteration, so that neither gains by it
    for (auto _ : state) {
        const auto runPlain = [&] {
            plain += TimedDeletion(db, rows, [&] {
                db.UpdateIBQueryValues("DELETE FROM GLT2HOURSDATA WHERE GLT2HOURSDATA.CID=? and GLT2HOURSDATA.DT<?;",
                                       {kMeter, kCutOff});
            });
        };
        double seconds = 0;
        const auto runProgram = [&] {
            seconds = TimedDeletion(db, rows, [&] { DeleteReadingsBefore(db, kMeter, TDataFamily::Glt2, kCutOff); });
            program += seconds;
        };
        if (plainFirst)
            runPlain(), runProgram();
        else
            runProgram(), runPlain();
        plainFirst = !plainFirst;
        state.SetIterationTime(seconds);
    }
    const double n = double(rows) * double(state.iterations());
    state.counters["plain_rows_per_s"] = n / plain;
    state.counters["rows_per_s"] = n / program;
    state.counters["ratio_to_plain"] = plain / program;
}
BENCHMARK(DeleteBefore)->Arg(1000000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The deletion as the data-deletion command runs it, while a timer of the
// interface thread ticks every 10 ms: the longest gap between two ticks.
void DeleteBeforeBesideTheWindow(benchmark::State &state)
{
    const int rows = int(state.range(0));
    TInterbaseDB db(BenchDatabase());
    qint64 longestGap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fill(db, rows);
        Sweep(db);
        QElapsedTimer sinceTick;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, sinceTick.restart());
        });
        state.ResumeTiming();
        sinceTick.start();
        tick.start();
        RunWithProgress(nullptr, QStringLiteral("Удаление"), [&](const TProgress &progress) {
            DeleteReadingsBefore(db, kMeter, TDataFamily::Glt2, kCutOff, progress);
        });
        tick.stop();
        state.PauseTiming();
        Sweep(db);
        db.UpdateIBQuery("DELETE FROM GLT2HOURSDATA;");
        Sweep(db);
        state.ResumeTiming();
    }
    state.counters["ui_longest_gap_ms"] = double(longestGap);
    state.SetItemsProcessed(int64_t(rows) * state.iterations());
}
BENCHMARK(DeleteBeforeBesideTheWindow)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
