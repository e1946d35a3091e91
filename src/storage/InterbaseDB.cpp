#include "storage/InterbaseDB.h"

#include "storage/DatabaseError.h"
#include "storage/FbConnection.h"
#include "storage/FbCursor.h"

#include <algorithm>

namespace {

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

void WriteBlob(fb::Status &status, Firebird::IAttachment *db, Firebird::ITransaction *tr, ISC_QUAD *id,
               const QByteArray &bytes)
{
    fb::Ref<Firebird::IBlob> blob(db->createBlob(status.get(), tr, id, 0, nullptr));
    constexpr qsizetype kSegment = 32768;
    for (qsizetype at = 0; at < bytes.size(); at += kSegment) {
        const auto n = unsigned(std::min(kSegment, bytes.size() - at));
        blob->putSegment(status.get(), n, bytes.constData() + at);
    }
    blob->close(status.get());
    blob.Forget();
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
    fb::ParamBlock tpb(Firebird::IXpbBuilder::TPB);
    if (readOnly)
        tpb.Tag(isc_tpb_read).Tag(isc_tpb_read_committed).Tag(isc_tpb_rec_version);
    fb::Status status;
    FIBTR = fb::Guarded([&] {
        return readOnly ? FIBDB->startTransaction(status.get(), tpb.Length(), tpb.Buffer())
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

void TInterbaseDB::Execute(const QString &Query, const QByteArray *blob)
{
    std::lock_guard lock(FSection);
    RefuseWhileCursorOpen();
    const QByteArray sql = blob ? PositionalParam(Query) : Query.toUtf8();
    Firebird::ITransaction *tr = StartTransaction(false);
    try {
        fb::Status status;
        fb::Guarded([&] {
            auto *st = status.get();
            if (!blob) {
                FIBDB->execute(st, tr, sql.size(), sql.constData(), 3, nullptr, nullptr, nullptr, nullptr);
                return;
            }
            fb::Ref<Firebird::IStatement> FIBQR(FIBDB->prepare(st, tr, sql.size(), sql.constData(), 3,
                                                               Firebird::IStatement::PREPARE_PREFETCH_METADATA));
            fb::Ref<Firebird::IMessageMetadata> meta(FIBQR->getInputMetadata(st));
            if (meta->getCount(st) != 1)
                throw EDatabaseError(QStringLiteral("В запросе должен быть ровно один параметр"));
            std::vector<unsigned char> message(meta->getMessageLength(st), 0);
            ISC_QUAD id;
            WriteBlob(status, FIBDB.get(), tr, &id, *blob);
            std::memcpy(message.data() + meta->getOffset(st, 0), &id, sizeof id);
            const short notNull = 0;
            std::memcpy(message.data() + meta->getNullOffset(st, 0), &notNull, sizeof notNull);
            FIBQR->execute(st, tr, meta.get(), message.data(), nullptr, nullptr);
        });
    } catch (...) {
        EndTransaction();
        throw;
    }
    EndTransaction();
}

void TInterbaseDB::UpdateIBQuery(const QString &Query)
{
    Execute(Query, nullptr);
}

void TInterbaseDB::UpdateIBQueryParam(const QString &Query, const QByteArray &Stream)
{
    Execute(Query, &Stream);
}

void TInterbaseDB::UpdateListQuery(const QStringList &List)
{
    Execute(List.join(u'\n'), nullptr);
}

TCursor &TInterbaseDB::SelectIBQuery(const QString &Query)
{
    FSection.lock();   // held until StopQuery, also when this throws
    if (FIBTR) {
        ++FRefusedSelects;   // its StopQuery must leave the open cursor alone
        RefuseWhileCursorOpen();
    }
    Firebird::ITransaction *tr = StartTransaction(true);
    FIBSQL = std::make_unique<TFbCursor>(FIBDB.get(), tr, Query);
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
