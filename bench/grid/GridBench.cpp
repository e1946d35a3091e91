// Loading a large hourly table into the GLT-2 view's grid: 100,000 rows of
// 30 columns (19 stored, 11 computed), filter off, up to a model ready to
// paint, with the time and the memory the loaded rows take; and building
// the chart of the same table.

#include "core/TableKinds.h"
#include "services/FieldsInfo.h"
#include "services/glt2/Glt2GridRows.h"
#include "storage/glt2/Glt2Tables.h"
#include "storage/InterbaseDB.h"
#include "support/BenchDatabase.h"
#include "support/QtBenchMain.h"
#include "views/glt2/Glt2Chart.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/glt2/Glt2WorkerForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
constexpr int kChannels[] = {1, 2, 3, 5, 6, 8, 9, 19, 20, 21, 22, 23, 24, 25, 29, 32, 33, 34};

// Meter 88 with kRows hourly rows, filled by one statement inside the engine.
TInterbaseDB &GridDatabase()
{
    static TInterbaseDB db(BenchDatabase());
    static const bool filled = [] {
        db.UpdateIBQuery("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER) VALUES (88, 'grid', 1, '0000000088')");
        QStringList columns{"CID", "DT"}, values{"88", "DATEADD(:i HOUR TO TIMESTAMP '2010-01-01 00:00:00')"};
        db.UpdateIBQuery("INSERT INTO FIELDINFO (CID, FTYPE, NAME, NUM, WIDTH, VISIBLE, TABLETYPE, RAZR) "
                         "VALUES (88, 1, 'DT', 1, 70, 1, 3, 0)");
        for (int bit : kChannels) {
            const QString name = Glt2FieldName(bit);
            const int code = bit <= 4 ? 6 : bit <= 10 ? 20 : bit <= 23 ? 89 : bit <= 28 ? 104 : bit <= 31 ? 0 : 32;
            db.UpdateIBQuery(QStringLiteral("INSERT INTO FIELDINFO (CID, FTYPE, NAME, NUM, WIDTH, VISIBLE, TABLETYPE, "
                                            "RAZR) VALUES (88, %1, '%2', %3, 70, 1, 3, %4)")
                                 .arg(FieldBit(bit)).arg(name).arg(bit + 1).arg(code));
            columns << name;
            values << (bit == 29 ? QStringLiteral("MOD(:i, 256)") : QStringLiteral(":i * %1.25").arg(bit));
        }
        db.UpdateIBQuery(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                                        "INSERT INTO GLT2HOURSDATA (%2) VALUES (%3); i = i + 1; END END")
                             .arg(kRows).arg(columns.join(", "), values.join(", ")));
        return true;
    }();
    (void)filled;
    return db;
}

// Resident memory of the process in kB.
long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void LoadHourlyGrid(benchmark::State &state)
{
    TInterbaseDB &db = GridDatabase();
    auto meter = std::make_shared<TCounterData>();
    meter->ID = 88;
    meter->name = QStringLiteral("grid");
    TGLT2WorkerForm view;
    view.FData = meter;
    view.FDataBase = &db;
    view.FirstBuildTree();
    view.findChild<QCheckBox *>()->setChecked(false);   // filter off
    view.SetTable(tkHours);
    long rowsKb = 0;
    for (auto _ : state) {
        view.Model()->Reset({}, {}, {}, tkHours);   // measure the rows from nothing
        const long before = ResidentKb();
        view.LoadGridData();
        rowsKb = ResidentKb() - before;
    }
    if (view.Model()->rowCount() != kRows || view.Model()->columnCount() != 30)
        state.SkipWithError("the grid did not load the whole table");
    state.counters["rows"] = view.Model()->rowCount();
    state.counters["columns"] = view.Model()->columnCount();
    state.counters["rows_MB"] = double(rowsKb) / 1024;
    state.counters["peak_RSS_MB"] = double(ResidentKb()) / 1024;
}
BENCHMARK(LoadHourlyGrid)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same table as a chart: 29 lines of 100,000 points.
void BuildHourlyChart(benchmark::State &state)
{
    TInterbaseDB &db = GridDatabase();
    TGlt2GridModel model;
    TFieldInfoCollection fields;
    LoadFieldsInfo(db, 88, tkHours, fields);
    TGridCodes codes;
    QList<TFieldInfo> columns;
    for (const TFieldInfo &f : fields) {
        columns << f;
        codes.Note(f);
    }
    model.Reset(LoadGlt2Rows(db, 88, tkHours, std::nullopt), columns, codes, tkHours);
    TGlt2Chart chart;
    for (auto _ : state)
        chart.Build(model, QStringLiteral("grid"), db);
    state.counters["lines"] = double(chart.Series().size());
    state.counters["panels"] = double(chart.Charts().size());
}
BENCHMARK(BuildHourlyChart)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunQtBenchmarks<QApplication>(argc, argv);
}
