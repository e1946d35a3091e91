#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TCounterDB;

// Changes of the hierarchy of groups and meters (COUNTER) beside the meter
// insert of CounterRows.h. Names go in as typed; the caller fits them to
// the column first (ColumnChars).

// Inserts a group under parent (0: the top level); answers its ID.
qint64 InsertGroup(TCounterDB &db, const QString &name, qint64 parent);
void RenameCounter(TCounterDB &db, qint64 id, const QString &name);
// Puts a meter into group.
void MoveCounter(TCounterDB &db, qint64 meterId, qint64 group);

// What lies below a group: its meters and those of its groups, and the
// groups innermost first, the group itself last.
struct TSubtree {
    QList<qint64> Meters;
    QList<qint64> Groups;
};
TSubtree GroupSubtree(TCounterDB &db, qint64 group);

// The trimmed names of a node's groups and its own, top-most first (a
// report's title and its subscriber's default address). A NODE that runs in
// a circle or names no row ends the climb.
QStringList CounterPath(TCounterDB &db, qint64 id);

// The most characters a text column holds; 0 when the table has no such
// text column.
int ColumnChars(TCounterDB &db, const QString &table, const QString &column);
