// A GLT-2 meter with a year of hourly rows: the hourly report of the whole
// year (8,760 lines through kanal1, errors and shapka) prepared from the
// database and written to PDF, beside the same template written from equal
// data sets held in memory, as the command-line renderer reads them from CSV
// files. The ratio of the two times is what the database data sets cost
// beside the engine; peak_MB is the process's peak memory during a run.
//   V3Year: a GLT-2 v2 with a year of daily and hourly rows, its yearly
//   report ("Год": glt2year.fr3, the month, day and year figures of
//   "yearData") prepared.

#include "reports/DataSet.h"
#include "reports/Report.h"
#include "reports/ReportFolders.h"
#include "services/reports/Reports.h"
#include "storage/InterbaseDB.h"
#include "storage/glt2/Glt2Tables.h"
#include "support/BenchDatabase.h"
#include "support/PeakMemory.h"
#include "support/QtBenchMain.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr qint64 kMeter = 4242;
// The channels of the hourly rows and their resolution codes (divisor 1000
// for counters, 100 for temperatures and pressures).
constexpr std::pair<int, int> kChannels[] = {{1, 6}, {2, 6}, {3, 20}, {4, 20}, {19, 89}, {20, 89}, {25, 89}, {26, 89}, {32, 32}};
const QString kTemplate = QStringLiteral("glt2k1.fr3");

// The meter and its year of rows, written once per run of the program.
TInterbaseDB &YearOfHours()
{
    static TInterbaseDB db(BenchDatabase());
    static const bool filled = [] {
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS) "
                                              "VALUES (?, 0, 1, 'Котельная', '20123456', 1)"),
                               {kMeter});
        int num = 0;
        for (const auto &[bit, code] : kChannels)
            db.UpdateIBQueryValues(QStringLiteral("INSERT INTO FIELDINFO (CID, FTYPE, NAME, NUM, WIDTH, VISIBLE, "
                                                  "TABLETYPE, RAZR) VALUES (?, ?, ?, ?, 70, 1, 3, ?)"),
                                   {kMeter, qint64(FieldBit(bit)), Glt2FieldName(bit), ++num, code});
        const QDateTime start(QDate(2023, 1, 1), QTime(0, 0));
        const auto work = db.BeginTransaction();
        for (int h = 0; h < 8760; ++h)
            work->Execute(QStringLiteral("INSERT INTO GLT2HOURSDATA (CID, DT, E1, E2, V1, V2, T1, T2, PP1, PP2, TON, "
                                         "TRUN1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {kMeter, start.addSecs(3600LL * h), 1000.0 + h * 0.31, 500.0 + h * 0.12, 40000.0 + h * 1.7,
                           39000.0 + h * 1.6, 70.0 + h % 7, 50.0 + h % 5, 6.1, 4.2, 3600.0 * h, 3600.0 * h});
        work->Commit();
        return true;
    }();
    (void)filled;
    return db;
}

TReportRequest YearRequest(const QString &out)
{
    TReportRequest request;
    request.Meter = std::make_shared<TCounterData>();
    request.Meter->ID = kMeter;
    request.Meter->ctype = 1;
    request.Meter->name = QStringLiteral("Котельная");
    request.Meter->number = QStringLiteral("20123456");
    request.DataBase = &YearOfHours();
    request.Kind = 0;
    request.From = QDate(2023, 1, 1);
    request.To = QDate(2023, 12, 31);
    request.Hourly = true;
    request.Mode = rmPdf;
    request.OutFile = out;
    return request;
}

// What a data set gives, line by line, as a table of the same fields.
std::unique_ptr<TTableDataSet> Copy(TReportDataSet &source, bool lines)
{
    auto table = std::make_unique<TTableDataSet>(source.UserName(), source.Fields());
    const auto addLine = [&] {
        std::vector<QVariant> row;
        for (const QString &field : source.Fields()) {
            QVariant value;
            source.GetValue(field, value);
            row.push_back(value);
        }
        table->AddRow(std::move(row));
    };
    if (!lines)
        addLine();
    else
        for (source.First(); !source.Eof(); source.Next())
            addLine();
    return table;
}

void Run(benchmark::State &state, const std::function<bool(const QString &out)> &write)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("year.pdf"));
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        if (!write(out))
            state.SkipWithError("the report was not written");
        peak = std::max(peak, PeakMemoryMb());
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_kB"] = QFileInfo(out).size() / 1024.0;
}

void FromDatabase(benchmark::State &state)
{
    YearOfHours();   // filled before the clock runs
    TReports module;
    Run(state, [&](const QString &out) {
        QString fileName;
        return module.BuildCounterReport(YearRequest(out), fileName);
    });
}

// The data sets' lines of one run, held in tables; then the template alone.
// shapka is copied last: it reads what kanal1 left at its last line.
void FromTables(benchmark::State &state)
{
    TReports module;
    QString fileName;
    TReportRequest request = YearRequest(QString());
    request.Mode = rmPrepare;
    if (!module.BuildCounterReport(request, fileName)) {
        state.SkipWithError("the report was not prepared");
        return;
    }
    // The run leaves its state but ends its hourly steps; the data sets
    // walk a copy that keeps them.
    TReportState hourly = module.State();
    hourly.FHour = true;
    TKanal1DataSet kanal1(hourly);
    TErrorsDataSet errors(hourly);
    TShapkaDataSet shapka(hourly);
    std::vector<std::unique_ptr<TTableDataSet>> tables;
    tables.push_back(Copy(kanal1, true));
    tables.push_back(Copy(errors, true));
    tables.push_back(Copy(shapka, false));
    Run(state, [&](const QString &out) {
        TReport report;
        if (!report.LoadFromFile(TemplatePath(kTemplate)))
            return false;
        for (const auto &table : tables)
            report.AddDataSet(table.get());
        return report.ExportToFile(out);
    });
}

constexpr qint64 kV3Meter = 4343;

// A GLT-2 v2 with every channel, a row a day and a row an hour of 2024.
TInterbaseDB &V3Year()
{
    TInterbaseDB &db = YearOfHours();
    static const bool filled = [&db] {
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS) "
                                              "VALUES (?, 0, 7, 'Водомерный узел', '30123456', 1)"),
                               {kV3Meter});
        for (const auto &[table, step, count] : {std::tuple{"GLT2V3DATADAY", "DAY", 366},
                                                 std::tuple{"GLT2V3DATAHOUR", "HOUR", 8784}})
            db.UpdateIBQuery(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                                            "INSERT INTO %2 (CID, DT, V1, V2, V3, V4, V5, V6, T1AVG, P1AVG, WORKTIME) "
                                            "VALUES (%3, DATEADD(:i %4 TO TIMESTAMP '2024-01-01 00:00:00'), :i * 900, "
                                            ":i * 800, :i * 700, :i * 600, :i * 500, :i * 400, 55, 420, :i * 3600); "
                                            "i = i + 1; END END")
                                 .arg(count).arg(QLatin1String(table)).arg(kV3Meter).arg(QLatin1String(step)));
        return true;
    }();
    (void)filled;
    return db;
}

void V3Year(benchmark::State &state)
{
    TReportRequest request;
    request.Meter = std::make_shared<TCounterData>();
    request.Meter->ID = kV3Meter;
    request.Meter->ctype = 7;
    request.Meter->name = QStringLiteral("Водомерный узел");
    request.DataBase = &V3Year();
    request.Kind = 6;
    request.From = request.To = QDate(2024, 6, 15);
    request.Hourly = true;
    request.Mode = rmPrepare;
    TReports module;
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        QString fileName;
        if (!module.BuildCounterReport(request, fileName))
            state.SkipWithError("the report was not prepared");
        peak = std::max(peak, PeakMemoryMb());
    }
    state.counters["peak_MB"] = peak;
}

BENCHMARK(FromDatabase)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(V3Year)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FromTables)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks<QGuiApplication>(argc, argv);
}
