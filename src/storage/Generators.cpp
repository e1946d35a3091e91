#include "storage/Generators.h"

#include "storage/CounterDB.h"

qint64 NextId(TCounterDB &db, const QString &table)
{
    TSelect q(db, QStringLiteral("SELECT GEN_ID(GEN_%1_ID, 1) FROM RDB$DATABASE;").arg(table));
    return q->Fields(0).AsInt64();
}
