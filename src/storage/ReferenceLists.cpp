#include "storage/ReferenceLists.h"

#include "storage/CounterDB.h"
#include "storage/Generators.h"

#include <stdexcept>

namespace {

const QString &Checked(const QString &table)
{
    static const QStringList tables{QStringLiteral("OBSLORG"), QStringLiteral("TEPLOORG"), QStringLiteral("ISTOCHNIK")};
    if (!tables.contains(table))
        throw std::invalid_argument("not a reference list: " + table.toStdString());
    return table;
}

} // namespace

QList<TDatasData> LoadReferenceList(TCounterDB &db, const QString &table)
{
    QList<TDatasData> rows;
    TSelect q(db, QStringLiteral("SELECT ID, NAME FROM %1;").arg(Checked(table)));
    for (; !q->Eof(); q->Next())
        rows.append({q->Fields(0).AsInt64(), q->Fields(1).AsString()});
    return rows;
}

qint64 AddReferenceRow(TCounterDB &db, const QString &table)
{
    const qint64 id = NextId(db, Checked(table));
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO %1 (ID, NAME) VALUES (?, '');").arg(table), {id});
    return id;
}

void RenameReferenceRow(TCounterDB &db, const QString &table, qint64 id, const QString &name)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE %1 SET %1.NAME = ? WHERE ID=?;").arg(Checked(table)), {name, id});
}

void DeleteReferenceRow(TCounterDB &db, const QString &table, qint64 id)
{
    db.UpdateIBQueryValues(QStringLiteral("DELETE FROM %1 WHERE ID=?;").arg(Checked(table)), {id});
}
