// Loading a large hourly table into the GLT-2 view's grid: 100,000 rows of
// 30 columns (19 stored, 11 computed), filter off, up to a model ready to
// paint, with the time, the memory the loaded rows take and the process's
// peak above its size before the load; the same for the GLT-2 V3 view's
// hourly tab (100,000 intervals, 42 columns); and building the chart of
// the GLT-2 table.

#include "core/TableKinds.h"
#include "services/FieldsInfo.h"
#include "services/glt2/Glt2GridRows.h"
#include "storage/glt2/Glt2Tables.h"
#include "storage/InterbaseDB.h"
#include "support/BenchDatabase.h"
#include "support/PeakMemory.h"
#include "support/QtBenchMain.h"
#include "views/glt2/Glt2Chart.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/glt2/Glt2WorkerForm.h"
#include "views/glt2v3/Glt2V3Form.h"
#include "views/glt2v3/Glt2V3GridModel.h"
#include "views/PeriodBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QTableView>
#include <QTabBar>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

constexpr int kRows = 100000;
constexpr int kChannels[] = {1, 2, 3, 5, 6, 8, 9, 19, 20, 21, 22, 23, 24, 25, 29, 32, 33, 34};

// kRows rows of a table, row i of the values given with :i, by one
// statement inside the engine.
void FillRows(TInterbaseDB &db, const char *table, const QStringList &columns, const QStringList &values)
{
    db.UpdateIBQuery(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                                    "INSERT INTO %2 (%3) VALUES (%4); i = i + 1; END END")
                         .arg(kRows).arg(QLatin1String(table), columns.join(", "), values.join(", ")));
}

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
        FillRows(db, "GLT2HOURSDATA", columns, values);
        return true;
    }();
    (void)filled;
    return db;
}

// Runs load from an empty grid (clear), then notes the memory its result
// holds and the process's peak above its size before.
template <typename TClear, typename TLoad>
void MeasureLoad(benchmark::State &state, const TClear &clear, const TLoad &load)
{
    double rowsMb = 0, peakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clear();
        malloc_trim(0);   // what the rows before held goes back, so that it counts again
        const double before = ResidentMemoryMb();
        ResetPeakMemory();
        state.ResumeTiming();
        load();
        rowsMb = ResidentMemoryMb() - before;
        peakMb = PeakMemoryMb() - before;
    }
    state.counters["rows_MB"] = rowsMb;
    state.counters["peak_above_start_MB"] = peakMb;
}

// Meter 89, a GLT-2 v2 with every channel on, with kRows hourly archive rows.
TInterbaseDB &V3GridDatabase()
{
    TInterbaseDB &db = GridDatabase();
    static const bool filled = [&db] {
        db.UpdateIBQuery("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER) VALUES (89, 'v3', 7, '0000000089')");
        QByteArray config(308, '\0');
        config[120 + 98] = 4;        // System1Code: A1
        config[120 + 102] = 0x3F;    // VMode: every channel
        config[120 + 103] = 0x7F;    // TMode
        config[120 + 104] = 0x7F;    // PMode
        db.UpdateIBQuery("INSERT INTO BIGDATA (CID, TYPE, BID, ALLINFO) VALUES(89, 7, 1, 'v3');");
        db.UpdateIBQueryParam("UPDATE BIGDATA SET BIGDATA.BDATA = :PARAM WHERE BIGDATA.CID=89 and BIGDATA.TYPE=7;",
                              config);
        QStringList columns{"CID", "DT"}, values{"89", "DATEADD(:i HOUR TO TIMESTAMP '2010-01-01 00:00:00')"};
        for (const char *name : {"E1", "E2", "E3", "V1", "V2", "V3", "V4", "M1", "M2", "M3", "M4", "T1AVG",
                                 "T2AVG", "T3AVG", "P1AVG", "P2AVG", "WORKTIME", "IDLETIME", "TIMEQ1NEG"}) {
            columns << QLatin1String(name);
            values << QStringLiteral(":i * %1").arg(columns.size());
        }
        FillRows(db, "GLT2V3DATAHOUR", columns, values);
        return true;
    }();
    (void)filled;
    return db;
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
    MeasureLoad(state, [&view] { view.Model()->Reset({}, {}, {}, tkHours); }, [&view] { view.LoadGridData(); });
    if (view.Model()->rowCount() != kRows || view.Model()->columnCount() != 30)
        state.SkipWithError("the grid did not load the whole table");
    state.counters["rows"] = view.Model()->rowCount();
    state.counters["columns"] = view.Model()->columnCount();
}
BENCHMARK(LoadHourlyGrid)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The GLT-2 V3 view's hourly tab over the whole table: an interval walk of
// 100,000 hours.
void LoadV3HourlyGrid(benchmark::State &state)
{
    TInterbaseDB &db = V3GridDatabase();
    auto meter = std::make_shared<TCounterData>();
    meter->ID = 89;
    meter->ctype = 7;
    meter->name = QStringLiteral("v3");
    TGLT2V3 view;
    view.FData = meter;
    view.FDataBase = &db;
    view.FirstBuildTree();
    view.Period()->FromPicker()->setDate(QDate(2010, 1, 1));
    view.Period()->ToPicker()->setDate(QDate(2021, 12, 31));
    view.Tabs()->setCurrentIndex(2);   // hourly values
    MeasureLoad(state, [&view, &db, meter] { view.Model()->Load(db, meter->ID, std::nullopt, {}); },
                [&view] { view.LoadGridData(); });
    if (view.Model()->rowCount() != kRows || view.Model()->columnCount() != 42)
        state.SkipWithError("the grid did not load the whole table");
    state.counters["rows"] = view.Model()->rowCount();
    state.counters["columns"] = view.Model()->columnCount();
}
BENCHMARK(LoadV3HourlyGrid)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
