#include "storage/FbCursor.h"

#include "core/DateText.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <cstring>

namespace {

template <class T>
T Read(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// ISC dates count days from 17.11.1858; times count 1/10000 s from midnight.
QDate IscDate(ISC_DATE days) { return QDate(1858, 11, 17).addDays(days); }
QTime IscTime(ISC_TIME ticks) { return QTime::fromMSecsSinceStartOfDay(int(ticks / 10)); }

QVariant Scaled(qint64 value, int scale)
{
    if (scale >= 0)
        return QVariant::fromValue(value);
    return QVariant(double(value) / std::pow(10.0, -scale));
}

} // namespace

TFbCursor::TFbCursor(Firebird::IAttachment *attachment, Firebird::ITransaction *transaction,
                     Firebird::IStatement *statement, Firebird::IMessageMetadata *inputMeta,
                     const unsigned char *input)
    : FAttachment(attachment), FTransaction(transaction)
{
    statement->addRef();
    FStatement.reset(statement);
    fb::Status status;
    fb::Guarded([&] {
        auto *st = status.get();
        FMeta.reset(FStatement->getOutputMetadata(st));
        const unsigned count = FMeta->getCount(st);
        FColumns.reserve(count);
        for (unsigned i = 0; i < count; ++i)
            FColumns.push_back({QString::fromUtf8(FMeta->getAlias(st, i)), FMeta->getType(st, i) & ~1u,
                                FMeta->getSubType(st, i), FMeta->getScale(st, i), FMeta->getLength(st, i),
                                FMeta->getOffset(st, i), FMeta->getNullOffset(st, i)});
        FBuffer.assign(FMeta->getMessageLength(st), 0);
        FResultSet.reset(FStatement->openCursor(st, FTransaction, inputMeta, const_cast<unsigned char *>(input),
                                                FMeta.get(), 0));
    });
    FEof = false;
    Next();   // stand on the first row
}

TFbCursor::~TFbCursor()
{
    // Closing a cursor whose transaction is about to end cannot fail in a way
    // a caller could act on; the references are released either way.
    if (FResultSet) {
        fb::Status status;
        try {
            FResultSet->close(status.get());
            FResultSet.Forget();
        } catch (const Firebird::FbException &) {
        }
    }
}

void TFbCursor::Next()
{
    if (FEof)
        return;
    fb::Status status;
    const int result = fb::Guarded([&] { return FResultSet->fetchNext(status.get(), FBuffer.data()); });
    if (result == Firebird::IStatus::RESULT_OK)
        ++FRecordCount;
    else
        FEof = true;
}

int TFbCursor::FieldIndex(const QString &name) const
{
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant TFbCursor::Value(int index) const
{
    const Column &c = FColumns.at(index);
    if (FEof || Read<short>(FBuffer.data() + c.NullOffset) != 0)
        return {};
    const unsigned char *p = FBuffer.data() + c.Offset;
    switch (c.Type) {
    case SQL_VARYING:
        return QString::fromUtf8(reinterpret_cast<const char *>(p) + 2, Read<unsigned short>(p));
    case SQL_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(p), c.Length);
    case SQL_SHORT: return Scaled(Read<qint16>(p), c.Scale);
    case SQL_LONG: return Scaled(Read<qint32>(p), c.Scale);
    case SQL_INT64: return Scaled(Read<qint64>(p), c.Scale);
    case SQL_FLOAT: return double(Read<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Read<double>(p);
    case SQL_BOOLEAN: return bool(*p);
    case SQL_TYPE_DATE: return IscDate(Read<ISC_DATE>(p));
    case SQL_TYPE_TIME: return IscTime(Read<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const auto ts = Read<ISC_TIMESTAMP>(p);
        // Stored date and time fields, not an instant: meter dates are wall time.
        return WallTime(IscDate(ts.timestamp_date), IscTime(ts.timestamp_time));
    }
    case SQL_BLOB: {
        const QByteArray bytes = ReadBlob(Read<ISC_QUAD>(p));
        if (c.SubType == 1)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    default: return {};
    }
}

QByteArray TFbCursor::ReadBlob(const ISC_QUAD &id) const
{
    ISC_QUAD blobId = id;
    QByteArray bytes;
    fb::Status status;
    fb::Guarded([&] {
        fb::Ref<Firebird::IBlob> blob(FAttachment->openBlob(status.get(), FTransaction, &blobId, 0, nullptr));
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(status.get(), sizeof chunk, chunk, &got);
            if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT)
                break;
            bytes.append(chunk, got);
        }
        blob->close(status.get());
        blob.Forget();
    });
    return bytes;
}
