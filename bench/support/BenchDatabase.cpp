#include "support/BenchDatabase.h"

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
