#include "storage/Hierarchy.h"

#include "core/MeterKinds.h"
#include "storage/CounterDB.h"
#include "storage/Generators.h"

#include <QSet>

namespace {

// The ID and kind of every node directly under group.
QList<std::pair<qint64, int>> Children(TCounterDB &db, qint64 group)
{
    QList<std::pair<qint64, int>> children;
    TSelect q(db, QStringLiteral("SELECT a.ID, a.TYPE FROM COUNTER a WHERE a.NODE=? order by a.ID;"), {group});
    for (; !q->Eof(); q->Next())
        children.append({q->Fields(0).AsInt64(), q->Fields(1).AsInteger()});
    return children;
}

// Depth first, so that every group follows the groups inside it. A group
// met twice (rows whose NODE runs in a circle) is taken once.
void Collect(TCounterDB &db, qint64 group, TSubtree &subtree, QSet<qint64> &seen)
{
    seen.insert(group);
    for (const auto &[id, kind] : Children(db, group)) {
        if (seen.contains(id))
            continue;
        if (IsGroup(kind))
            Collect(db, id, subtree, seen);
        else
            subtree.Meters << id;
    }
    subtree.Groups << group;
}

} // namespace

qint64 InsertGroup(TCounterDB &db, const QString &name, qint64 parent)
{
    const qint64 id = NextId(db, QStringLiteral("COUNTER"));
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO COUNTER (ID, NAME, NODE, NUMBER, ADDRESS, TYPE) "
                                          "VALUES (?, ?, ?, '0', 0, 0);"),
                           {id, name, parent});
    return id;
}

void RenameCounter(TCounterDB &db, qint64 id, const QString &name)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE COUNTER set COUNTER.NAME=? where COUNTER.ID=?;"), {name, id});
}

void MoveCounter(TCounterDB &db, qint64 meterId, qint64 group)
{
    db.UpdateIBQueryValues(QStringLiteral("update counter set counter.node=? where counter.id=?;"), {group, meterId});
}

TSubtree GroupSubtree(TCounterDB &db, qint64 group)
{
    TSubtree subtree;
    QSet<qint64> seen;
    Collect(db, group, subtree, seen);
    return subtree;
}

QStringList CounterPath(TCounterDB &db, qint64 id)
{
    QStringList names;
    QSet<qint64> seen;
    while (id != 0 && !seen.contains(id)) {
        seen.insert(id);
        TSelect q(db, QStringLiteral("SELECT a.NODE, a.NAME FROM COUNTER a WHERE a.ID=?;"), {id});
        if (q->Eof())
            break;
        names.prepend(q->Fields(1).AsTrimmed());
        id = q->Fields(0).AsInt64();
    }
    return names;
}

int ColumnChars(TCounterDB &db, const QString &table, const QString &column)
{
    TSelect q(db, QStringLiteral("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS r "
                                 "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
                                 "WHERE r.RDB$RELATION_NAME=? AND r.RDB$FIELD_NAME=?;"),
              {table, column});
    return q->Eof() ? 0 : q->Fields(0).AsInteger();
}
