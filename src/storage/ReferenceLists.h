#pragma once

#include <QList>
#include <QString>

class TCounterDB;

// The reference lists of two columns (ID, NAME): servicing organisations
// (OBSLORG), heat suppliers (TEPLOORG) and heat sources (ISTOCHNIK). The
// table is named by the caller; any other name than these three throws
// std::invalid_argument, so that no text of the caller's ends up in SQL.

// One row of a list.
struct TDatasData {
    qint64 ID = 0;
    QString Name;
};

// The rows in the order the table gives them.
QList<TDatasData> LoadReferenceList(TCounterDB &db, const QString &table);
// Adds a row with an empty name; answers its ID.
qint64 AddReferenceRow(TCounterDB &db, const QString &table);
void RenameReferenceRow(TCounterDB &db, const QString &table, qint64 id, const QString &name);
void DeleteReferenceRow(TCounterDB &db, const QString &table, qint64 id);
