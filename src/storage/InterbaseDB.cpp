#include "storage/InterbaseDB.h"

#include "storage/DatabaseError.h"
#include "storage/FbConnection.h"
#include "storage/FbCursor.h"
#include "storage/FbParams.h"

#include <algorithm>

namespace {

constexpr std::size_t kPreparedKept = 16;

// ":PARAM" becomes the positional marker of the one bound blob.
QByteArray PositionalParam(const QString &query)
{
    QString text = query;
    const qsizetype at = text.indexOf(QStringLiteral(":PARAM"), 0, Qt::CaseInsensitive);
    if (at < 0)
        throw EDatabaseError(QStringLiteral("В запросе нет параметра :PARAM"));
    text.replace(at, 6, QStringLiteral("?"));
    return text.toUtf8();
}

// Statements that change metadata, which prepared statements would hold up.
bool ChangesMetadata(const QByteArray &sql)
{
    const QByteArray head = sql.trimmed().left(10).toUpper();
    for (const char *word : {"ALTER", "CREATE", "DROP", "RECREATE", "COMMENT", "GRANT", "EXECUTE"})
        if (head.startsWith(word))
            return true;
    return false;
}

} // namespace

TInterbaseDB::TInterbaseDB(const TDatabaseLogin &login)
    : FIBDB(AttachDatabase(login))
{
}

TInterbaseDB::~TInterbaseDB()
{
    std::lock_guard lock(FSection);
    FIBSQL.reset();
    FPrepared.clear();
    if (FIBTR)
        EndTransaction();
    fb::Status status;
    try {
        FIBDB->detach(status.get());
        FIBDB.Forget();
    } catch (const Firebird::FbException &) {
        // The reference is released by its owner; nothing else can be done at shut-down.
    }
}

void TInterbaseDB::RefuseWhileCursorOpen()
{
    // The lock is recursive, so the thread holding a cursor gets here; its one
    // transaction is busy with the cursor.
    if (FIBTR)
        throw EDatabaseError(QStringLiteral("Запрос к базе данных при открытом курсоре"));
}

Firebird::ITransaction *TInterbaseDB::StartTransaction(bool readOnly)
{
    // Selects read committed data and change nothing; updates keep the
    // library's defaults for a read-write transaction.
    static const unsigned char readCommitted[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                                  isc_tpb_rec_version};
    fb::Status status;
    FIBTR = fb::Guarded([&] {
        return readOnly ? FIBDB->startTransaction(status.get(), sizeof readCommitted, readCommitted)
                        : FIBDB->startTransaction(status.get(), 0, nullptr);
    });
    return FIBTR;
}

void TInterbaseDB::EndTransaction()
{
    // Commit keeps nothing of a failed statement; should the commit itself
    // fail, the transaction is rolled back so that none stays open.
    Firebird::ITransaction *tr = std::exchange(FIBTR, nullptr);
    fb::Status status;
    try {
        tr->commit(status.get());
        return;
    } catch (const Firebird::FbException &e) {
        try {
            tr->rollback(status.get());
        } catch (const Firebird::FbException &) {
            tr->release();
        }
        fb::ThrowDatabaseError(e);
    }
}

void TInterbaseDB::RollBack()
{
    Firebird::ITransaction *tr = std::exchange(FIBTR, nullptr);
    fb::Status status;
    try {
        tr->rollback(status.get());
    } catch (const Firebird::FbException &) {
        tr->release();   // the server drops what it cannot roll back with the handle
    }
}

Firebird::IStatement *TInterbaseDB::Prepared(const QByteArray &sql, Firebird::ITransaction *tr)
{
    const auto found = std::find_if(FPrepared.begin(), FPrepared.end(), [&](const TPrepared &p) { return p.Sql == sql; });
    if (found != FPrepared.end()) {
        FPrepared.splice(FPrepared.begin(), FPrepared, found);
        return FPrepared.front().Statement.get();
    }
    fb::Status status;
    fb::Ref<Firebird::IStatement> statement(
        FIBDB->prepare(status.get(), tr, sql.size(), sql.constData(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    FPrepared.push_front({sql, std::move(statement)});
    if (FPrepared.size() > kPreparedKept)
        FPrepared.pop_back();
    return FPrepared.front().Statement.get();
}

void TInterbaseDB::Execute(const QByteArray &sql, const QVariantList *values, bool cached)
{
    std::lock_guard lock(FSection);
    RefuseWhileCursorOpen();
    if (!values && ChangesMetadata(sql))
        FPrepared.clear();
    Firebird::ITransaction *tr = StartTransaction(false);
    try {
        fb::Status status;
        fb::Guarded([&] {
            auto *st = status.get();
            if (!values) {
                FIBDB->execute(st, tr, sql.size(), sql.constData(), 3, nullptr, nullptr, nullptr, nullptr);
                return;
            }
            fb::Ref<Firebird::IStatement> once;
            Firebird::IStatement *FIBQR = nullptr;
            if (cached) {
                FIBQR = Prepared(sql, tr);
            } else {
                once.reset(FIBDB->prepare(st, tr, sql.size(), sql.constData(), 3,
                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA));
                FIBQR = once.get();
            }
            fb::Ref<Firebird::IMessageMetadata> meta(FIBQR->getInputMetadata(st));
            std::vector<unsigned char> message = BuildMessage(meta.get(), *values, FIBDB.get(), tr);
            FIBQR->execute(st, tr, meta.get(), message.data(), nullptr, nullptr);
        });
    } catch (...) {
        // The statement's error is the one the caller must see: a commit
        // after a write that failed (a full disk) would be refused with a
        // message about the transaction that says nothing of the cause.
        RollBack();
        throw;
    }
    EndTransaction();
}

void TInterbaseDB::UpdateIBQuery(const QString &Query)
{
    Execute(Query.toUtf8(), nullptr, false);
}

void TInterbaseDB::UpdateIBQueryParam(const QString &Query, const QByteArray &Stream)
{
    const QVariantList values{Stream};
    Execute(PositionalParam(Query), &values, false);
}

void TInterbaseDB::UpdateListQuery(const QStringList &List)
{
    Execute(List.join(u'\n').toUtf8(), nullptr, false);
}

void TInterbaseDB::UpdateIBQueryValues(const QString &Query, const QVariantList &Values)
{
    Execute(Query.toUtf8(), &Values, true);
}

Firebird::ITransaction *TInterbaseDB::BeginSelect()
{
    FSection.lock();   // held until StopQuery, also when the select throws
    if (FIBTR) {
        ++FRefusedSelects;   // its StopQuery must leave the open cursor alone
        RefuseWhileCursorOpen();
    }
    return StartTransaction(true);
}

TCursor &TInterbaseDB::SelectIBQuery(const QString &Query)
{
    Firebird::ITransaction *tr = BeginSelect();
    const QByteArray sql = Query.toUtf8();
    fb::Status status;
    fb::Ref<Firebird::IStatement> statement(fb::Guarded([&] {
        return FIBDB->prepare(status.get(), tr, sql.size(), sql.constData(), 3,
                              Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    }));
    FIBSQL = std::make_unique<TFbCursor>(FIBDB.get(), tr, statement.get());
    return *FIBSQL;
}

TCursor &TInterbaseDB::SelectIBQueryValues(const QString &Query, const QVariantList &Values)
{
    Firebird::ITransaction *tr = BeginSelect();
    fb::Status status;
    fb::Guarded([&] {
        Firebird::IStatement *statement = Prepared(Query.toUtf8(), tr);
        fb::Ref<Firebird::IMessageMetadata> meta(statement->getInputMetadata(status.get()));
        const std::vector<unsigned char> message = BuildMessage(meta.get(), Values, FIBDB.get(), tr);
        FIBSQL = std::make_unique<TFbCursor>(FIBDB.get(), tr, statement, meta.get(), message.data());
    });
    return *FIBSQL;
}

void TInterbaseDB::StopQuery()
{
    std::unique_lock lock(FSection, std::adopt_lock);   // releases the select's hold
    if (FRefusedSelects > 0) {
        --FRefusedSelects;
        return;
    }
    FIBSQL.reset();
    if (FIBTR)
        EndTransaction();
}

// The transaction is the connection's one (FIBTR), so that every other call
// of the owning thread is refused while it lasts; the lock keeps the other
// threads out.
class TInterbaseDB::TWork final : public TTransaction {
public:
    explicit TWork(TInterbaseDB &db) : FDb(db), FLock(db.FSection)
    {
        db.RefuseWhileCursorOpen();
        db.StartTransaction(false);
    }
    ~TWork() override
    {
        if (FLock.owns_lock() && FDb.FIBTR)
            FDb.RollBack();
    }

    qint64 Execute(const QString &Query, const QVariantList &Values) override
    {
        if (!FLock.owns_lock())
            throw EDatabaseError(QStringLiteral("Транзакция уже завершена"));
        const QByteArray sql = Query.toUtf8();
        fb::Status status;
        return fb::Guarded([&] {
            auto *st = status.get();
            Firebird::IStatement *statement = FDb.Prepared(sql, FDb.FIBTR);
            fb::Ref<Firebird::IMessageMetadata> meta(statement->getInputMetadata(st));
            std::vector<unsigned char> message = BuildMessage(meta.get(), Values, FDb.FIBDB.get(), FDb.FIBTR);
            statement->execute(st, FDb.FIBTR, meta.get(), message.data(), nullptr, nullptr);
            return qint64(statement->getAffectedRecords(st));
        });
    }

    // Ends the transaction and lets the other threads in again.
    void Commit() override
    {
        if (!FLock.owns_lock())
            return;
        FDb.EndTransaction();
        FLock.unlock();
    }

private:
    TInterbaseDB &FDb;
    std::unique_lock<std::recursive_mutex> FLock;
};

std::unique_ptr<TTransaction> TInterbaseDB::BeginTransaction()
{
    return std::make_unique<TWork>(*this);
}
