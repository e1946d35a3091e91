// 100,000 lines of 20 columns on landscape A4 with "page N of M" in the
// footer, written as PDF, XLSX and HTML from rows computed on request (as a
// database cursor delivers them) the way the command-line renderer writes
// them, page by page: the time of preparing and writing, and the peak
// memory of the process while it ran ("peak_MB").

#include "StatementTemplate.h"

#include "reports/DataSet.h"
#include "reports/Report.h"
#include "support/PeakMemory.h"
#include "support/QtBenchMain.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 20;

// Rows made when they are asked for, so that the data takes no memory.
class TGeneratedRows final : public TReportDataSet {
public:
    TGeneratedRows() : TReportDataSet(QStringLiteral("data"), Fields()) {}

    void First() override { FRow = 0; }
    void Next() override { ++FRow; }
    bool Eof() override { return FRow >= kRows; }
    void GetValue(const QString &name, QVariant &value) override
    {
        const int c = name.mid(1).toInt();
        if (c == 0)
            value = QStringLiteral("Строка %1").arg(FRow + 1);
        else
            value = (FRow * 37 + c * 101) % 1000 + c * 0.01;
    }

private:
    static QStringList Fields()
    {
        QStringList fields;
        for (int c = 0; c < kColumns; ++c)
            fields << QStringLiteral("F%1").arg(c);
        return fields;
    }

    int FRow = 0;
};

void Export(benchmark::State &state, const char *suffix)
{
    TGeneratedRows rows;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.") + QLatin1String(suffix));
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        TReport report;
        if (!report.LoadFromData(StatementTemplate(kColumns), QStringLiteral("large.fr3")))
            state.SkipWithError("the template does not load");
        report.AddDataSet(&rows);
        if (!report.ExportToFile(path))
            state.SkipWithError("the report was not written");
        peak = std::max(peak, PeakMemoryMb());
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = QFile(path).size() / 1048576.0;
}

void Pdf(benchmark::State &state) { Export(state, "pdf"); }
void Xlsx(benchmark::State &state) { Export(state, "xlsx"); }
void Html(benchmark::State &state) { Export(state, "html"); }

BENCHMARK(Pdf)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(Xlsx)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(Html)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks<QGuiApplication>(argc, argv);
}
