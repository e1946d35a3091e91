#include "SimulatedMeter.h"

#include "core/MeterKinds.h"
#include "services/ReaderSetup.h"
#include "storage/CounterRows.h"

#include "SimProcess.h"
#include "support/CounterRun.h"

PCounterData ReadSimulatedGlt2(TTestDatabase &file, const QStringList &archives)
{
    TSimProcess sim(QStringList{"--model", "glt2"} + archives);
    if (!sim.Running())
        return nullptr;
    TCounterDB &db = file.Db();
    db.UpdateIBQuery(QStringLiteral("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS) "
                                    "VALUES (3, 0, 0, 'Район', '0', 0);"));
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS, PARITY, DATABITS, "
                                          "STOPBITS, BOUDRATE, DTR, RTS, LINETYPE, COMPORT) "
                                          "VALUES (9, 3, ?, 'Котельная', '0', 1, 0, 3, 0, 7, 0, 0, ?, ?)"),
                           {int(mkGLT2), int(ltRS232), sim.Line()});
    const QList<TCounterData> rows = LoadCounters(db, QStringLiteral(" where a.ID=?"), {9});
    if (rows.isEmpty())
        return nullptr;
    auto meter = std::make_shared<TCounterData>(rows.first());
    std::unique_ptr<TAbstructCounter> reader = PrepareReader(MeterKind(meter->ctype).reader, meter, db, {});
    if (!reader || !RunToEnd<TAbstructCounter>(reader.release(), [](TAbstructCounter &) {}, 300000))
        return nullptr;
    // The reading names the meter by the number the device gave.
    return std::make_shared<TCounterData>(LoadCounters(db, QStringLiteral(" where a.ID=?"), {9}).first());
}
