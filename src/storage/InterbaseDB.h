#pragma once

#include "storage/CounterDB.h"
#include "storage/DatabaseLogin.h"
#include "storage/FbApi.h"

#include <QVariantList>

#include <list>
#include <memory>
#include <mutex>

class TFbCursor;

// The database object on a Firebird connection. Updates run in a read-write
// transaction each; selects in a read-only read-committed one, which changes
// nothing and so costs no forced write at its commit.
class TInterbaseDB final : public TCounterDB {
public:
    // Opens the connection; throws EDatabaseError with the server's message.
    explicit TInterbaseDB(const TDatabaseLogin &login);
    ~TInterbaseDB() override;

    void UpdateIBQuery(const QString &Query) override;
    void UpdateIBQueryParam(const QString &Query, const QByteArray &Stream) override;
    void UpdateListQuery(const QStringList &List) override;
    void UpdateIBQueryValues(const QString &Query, const QVariantList &Values) override;
    TCursor &SelectIBQuery(const QString &Query) override;
    TCursor &SelectIBQueryValues(const QString &Query, const QVariantList &Values) override;
    void StopQuery() override;
    std::unique_ptr<TTransaction> BeginTransaction() override;

private:
    class TWork;

    // Runs one statement in a transaction of its own; with values, as a
    // prepared statement (kept for the next call when cached is set).
    void Execute(const QByteArray &sql, const QVariantList *values, bool cached);
    Firebird::IStatement *Prepared(const QByteArray &sql, Firebird::ITransaction *tr);
    Firebird::ITransaction *StartTransaction(bool readOnly);
    // Takes the lock for a select and starts its transaction.
    Firebird::ITransaction *BeginSelect();
    void EndTransaction();
    void RollBack();
    void RefuseWhileCursorOpen();

    fb::Ref<Firebird::IAttachment> FIBDB;
    Firebird::ITransaction *FIBTR = nullptr;   // active only inside one operation
    std::unique_ptr<TFbCursor> FIBSQL;
    // Prepared statements of UpdateIBQueryValues, newest first. Freed before
    // any change of metadata, which they would otherwise hold up.
    struct TPrepared {
        QByteArray Sql;
        fb::Ref<Firebird::IStatement> Statement;
    };
    std::list<TPrepared> FPrepared;
    int FRefusedSelects = 0;                   // nested selects refused, awaiting their StopQuery
    std::recursive_mutex FSection;
};
