#include "storage/FbParams.h"

#include "storage/DatabaseError.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

template <class T>
void Put(std::vector<unsigned char> &message, unsigned offset, T value)
{
    std::memcpy(message.data() + offset, &value, sizeof value);
}

ISC_DATE IscDate(const QDate &date) { return ISC_DATE(QDate(1858, 11, 17).daysTo(date)); }
ISC_TIME IscTime(const QTime &time) { return ISC_TIME(time.msecsSinceStartOfDay()) * 10; }

ISC_QUAD WriteBlob(Firebird::IAttachment *db, Firebird::ITransaction *tr, const QByteArray &bytes)
{
    fb::Status status;
    ISC_QUAD id;
    fb::Ref<Firebird::IBlob> blob(db->createBlob(status.get(), tr, &id, 0, nullptr));
    constexpr qsizetype kSegment = 32768;
    for (qsizetype at = 0; at < bytes.size(); at += kSegment)
        blob->putSegment(status.get(), unsigned(std::min(kSegment, bytes.size() - at)), bytes.constData() + at);
    blob->close(status.get());
    blob.Forget();
    return id;
}

[[noreturn]] void DoesNotFit(int index, const QVariant &value)
{
    throw EDatabaseError(QStringLiteral("Значение параметра %1 (%2) не подходит к его типу").arg(index + 1).arg(value.toString()));
}

void PutText(std::vector<unsigned char> &message, unsigned offset, unsigned length, unsigned type, int index,
             const QVariant &value)
{
    const QByteArray text = value.toString().toUtf8();
    if (unsigned(text.size()) > length)
        DoesNotFit(index, value);
    if (type == SQL_VARYING) {
        Put(message, offset, std::uint16_t(text.size()));
        std::memcpy(message.data() + offset + 2, text.constData(), text.size());
    } else {
        std::memset(message.data() + offset, ' ', length);
        std::memcpy(message.data() + offset, text.constData(), text.size());
    }
}

} // namespace

std::vector<unsigned char> BuildMessage(Firebird::IMessageMetadata *meta, const QVariantList &values,
                                        Firebird::IAttachment *db, Firebird::ITransaction *tr)
{
    fb::Status status;
    auto *st = status.get();
    const unsigned count = meta->getCount(st);
    if (count != unsigned(values.size()))
        throw EDatabaseError(QStringLiteral("Запросу нужно %1 значений, передано %2").arg(count).arg(values.size()));
    std::vector<unsigned char> message(meta->getMessageLength(st), 0);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant &value = values[int(i)];
        const unsigned offset = meta->getOffset(st, i);
        Put(message, meta->getNullOffset(st, i), std::int16_t(value.isValid() ? 0 : -1));
        if (!value.isValid())
            continue;
        const unsigned type = meta->getType(st, i) & ~1u;
        const int scale = meta->getScale(st, i);
        const double scaled = value.toDouble() * std::pow(10.0, -scale);
        switch (type) {
        case SQL_SHORT: Put(message, offset, std::int16_t(std::llround(scaled))); break;
        case SQL_LONG: Put(message, offset, std::int32_t(std::llround(scaled))); break;
        case SQL_INT64:
            Put(message, offset, scale == 0 ? std::int64_t(value.toLongLong()) : std::int64_t(std::llround(scaled)));
            break;
        case SQL_FLOAT: Put(message, offset, float(value.toDouble())); break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: Put(message, offset, value.toDouble()); break;
        case SQL_BOOLEAN: Put(message, offset, std::uint8_t(value.toBool())); break;
        case SQL_TYPE_DATE: Put(message, offset, IscDate(value.toDate())); break;
        case SQL_TYPE_TIME: Put(message, offset, IscTime(value.toTime())); break;
        case SQL_TIMESTAMP: {
            const QDateTime dt = value.toDateTime();
            Put(message, offset, ISC_TIMESTAMP{IscDate(dt.date()), IscTime(dt.time())});
            break;
        }
        case SQL_VARYING:
        case SQL_TEXT: PutText(message, offset, meta->getLength(st, i), type, int(i), value); break;
        case SQL_BLOB: Put(message, offset, WriteBlob(db, tr, value.toByteArray())); break;
        default: DoesNotFit(int(i), value);
        }
    }
    return message;
}
