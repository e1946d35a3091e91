// A statement of 10,000 lines of 20 columns on landscape A4, the columns as
// wide as their values: prepare alone, PDF alone, and both together (the
// target is under 2 s), with pages per second.

#include "StatementTemplate.h"

#include "reports/DataSet.h"
#include "reports/Export.h"
#include "reports/Report.h"
#include "support/QtBenchMain.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 20;

std::unique_ptr<TTableDataSet> BenchData()
{
    QStringList fields;
    for (int c = 0; c < kColumns; ++c)
        fields << QStringLiteral("F%1").arg(c);
    auto data = std::make_unique<TTableDataSet>(QStringLiteral("data"), fields);
    for (int r = 0; r < kRows; ++r) {
        std::vector<QVariant> row{QStringLiteral("Строка %1").arg(r + 1)};
        for (int c = 1; c < kColumns; ++c)
            row.emplace_back((r * 37 + c * 101) % 1000 + c * 0.01);
        data->AddRow(std::move(row));
    }
    return data;
}

struct TFixture {
    std::unique_ptr<TTableDataSet> Data = BenchData();
    TReport Report;
    QTemporaryDir Dir;
    TFixture()
    {
        if (!Report.LoadFromData(StatementTemplate(kColumns), QStringLiteral("bench.fr3")))
            qFatal("the benchmark template does not load");
        Report.AddDataSet(Data.get());
    }
};

TFixture &Fixture()
{
    static TFixture fixture;
    return fixture;
}

void Prepare(benchmark::State &state)
{
    TFixture &f = Fixture();
    for (auto _ : state)
        f.Report.PrepareReport();
    state.counters["pages"] = static_cast<double>(f.Report.Prepared().Pages.size());
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(f.Report.Prepared().Pages.size()) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

void Pdf(benchmark::State &state)
{
    TFixture &f = Fixture();
    f.Report.PrepareReport();
    const QString path = f.Dir.filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state)
        ExportReport(f.Report.Prepared(), path);
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(f.Report.Prepared().Pages.size()) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

void PrepareAndPdf(benchmark::State &state)
{
    TFixture &f = Fixture();
    const QString path = f.Dir.filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state) {
        f.Report.PrepareReport();
        ExportReport(f.Report.Prepared(), path);
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(f.Report.Prepared().Pages.size()) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

BENCHMARK(Prepare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PrepareAndPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks<QGuiApplication>(argc, argv);
}
