#pragma once

#include "storage/CounterDB.h"
#include "storage/DatabaseLogin.h"
#include "storage/FbApi.h"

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
    TCursor &SelectIBQuery(const QString &Query) override;
    void StopQuery() override;

private:
    void Execute(const QString &Query, const QByteArray *blob);
    Firebird::ITransaction *StartTransaction(bool readOnly);
    void EndTransaction();
    void RefuseWhileCursorOpen();

    fb::Ref<Firebird::IAttachment> FIBDB;
    Firebird::ITransaction *FIBTR = nullptr;   // active only inside one operation
    std::unique_ptr<TFbCursor> FIBSQL;
    int FRefusedSelects = 0;                   // nested selects refused, awaiting their StopQuery
    std::recursive_mutex FSection;
};
