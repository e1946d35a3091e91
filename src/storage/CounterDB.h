#pragma once

#include "storage/Cursor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <exception>
#include <memory>

// Statements that stand or fall together. The transaction holds the
// database lock from its start to its end: other threads wait meanwhile, so
// no other statement can ever wait on a row it has changed, and nobody sees
// half of what it does. Destroyed without Commit, it is rolled back.
class TTransaction {
public:
    virtual ~TTransaction() = default;
    // One statement with "?" markers bound to Values (as UpdateIBQueryValues);
    // answers the number of rows it changed.
    virtual qint64 Execute(const QString &Query, const QVariantList &Values) = 0;
    virtual void Commit() = 0;
};

// The one road to the database. Callers compose complete SQL text; every
// statement runs in a short transaction of its own and is committed at once.
// All operations are serialized by one lock that a select holds until its
// StopQuery, so a reader sees a stable cursor while others wait.
//
// Values from outside reach the text only through QuotedStr (SqlText.h); the
// blob of UpdateIBQueryParam is the one bound parameter.
class TCounterDB {
public:
    TCounterDB();
    virtual ~TCounterDB() = default;

    // A number no other database object of this process has had: the key of
    // what callers remember about the rows behind one connection.
    quint64 Serial() const { return FSerial; }

    // A statement without rows (INSERT, UPDATE, DELETE, DDL, GRANT).
    virtual void UpdateIBQuery(const QString &Query) = 0;
    // Like UpdateIBQuery; ":PARAM" in the text is bound to Stream as a binary blob.
    virtual void UpdateIBQueryParam(const QString &Query, const QByteArray &Stream) = 0;
    // One statement written over several lines (joined by line breaks).
    virtual void UpdateListQuery(const QStringList &List) = 0;
    // A statement with "?" markers bound to Values in order (integers,
    // doubles, texts, date-times; an invalid QVariant is NULL). The prepared
    // statement is kept for the next call with the same text, so statements
    // run many times (storing readings) are not compiled each time.
    virtual void UpdateIBQueryValues(const QString &Query, const QVariantList &Values) = 0;
    // Opens a forward-only cursor standing on the first row. The lock and the
    // transaction stay held, also when this throws, until StopQuery.
    virtual TCursor &SelectIBQuery(const QString &Query) = 0;
    // A select with "?" markers bound to Values, kept prepared like the
    // statements of UpdateIBQueryValues; otherwise as SelectIBQuery.
    virtual TCursor &SelectIBQueryValues(const QString &Query, const QVariantList &Values) = 0;
    // Ends the select: commits, frees the cursor, releases the lock.
    virtual void StopQuery() = 0;
    // Starts a transaction of the calling thread, which must end it and
    // make no other call of this object until then (such a call throws).
    virtual std::unique_ptr<TTransaction> BeginTransaction() = 0;

private:
    const quint64 FSerial;
};

// Pairs a select with its StopQuery: the select runs in the constructor and
// StopQuery in the destructor, or at once when the select throws.
//
//   TSelect q(db, "SELECT INFO.VER FROM INFO;");
//   for (; !q->Eof(); q->Next()) ...
class TSelect {
public:
    TSelect(TCounterDB &db, const QString &query);
    TSelect(TCounterDB &db, const QString &query, const QVariantList &values);
    ~TSelect();
    TSelect(const TSelect &) = delete;
    TSelect &operator=(const TSelect &) = delete;

    TCursor *operator->() const { return FCursor; }
    TCursor &operator*() const { return *FCursor; }

private:
    TCounterDB &FDataBase;
    TCursor *FCursor = nullptr;
    const int FUncaught = std::uncaught_exceptions();
};
