#include "support/BenchDatabase.h"

#include "core/MeterKinds.h"
#include "storage/CounterDB.h"
#include "storage/CounterRows.h"
#include "storage/FbConnection.h"
#include "storage/InterbaseDB.h"
#include "storage/Schema.h"
#include "storage/SchemaUpgrade.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

const TDatabaseLogin &BenchDatabase()
{
    static QTemporaryDir dir;
    static const TDatabaseLogin login = [] {
        TDatabaseLogin l;
        l.Location = dir.filePath("bench.hdb");
        CreateDatabaseFile(l);
        TInterbaseDB db(l);
        RunSchemaUpgrade(db);
        return l;
    }();
    return login;
}

void RawCommittedInsert(benchmark::State &state)
{
    auto attachment = AttachDatabase(BenchDatabase());
    const char sql[] = "INSERT INTO GLT2DAYSDATA (CID, DT, E1) VALUES (999999, '01.01.2024', 1.5)";
    fb::Status status;
    for (auto _ : state) {
        Firebird::ITransaction *tr = attachment->startTransaction(status.get(), 0, nullptr);
        attachment->execute(status.get(), tr, 0, sql, 3, nullptr, nullptr, nullptr, nullptr);
        tr->commit(status.get());
    }
    attachment->detach(status.get());
    attachment.Forget();
    state.SetItemsProcessed(state.iterations());
}

qint64 AddMeterWithAMonth(TCounterDB &db, const QString &number)
{
    const qint64 id = InsertMeter(db, QStringLiteral("Котельная ") + number, 0, number, mkGLT2);
    for (int day = 1; day <= 29; ++day)
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO GLT2DAYSDATA (CID, DT, E1, V1, V2, T1, T2) "
                                              "VALUES (?, ?, ?, ?, ?, 71.5, 48.5)"),
                               {id, QDateTime(QDate(2024, 2, day), QTime(0, 0), Qt::UTC), 1000.0 + day, 40.0 * day,
                                30.0 * day});
    return id;
}
