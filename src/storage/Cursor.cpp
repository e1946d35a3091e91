#include "storage/Cursor.h"

#include "core/DateText.h"
#include "storage/DatabaseError.h"

#include <cmath>

namespace {

[[noreturn]] void ConversionError(const QVariant &v, const char *target)
{
    throw EDatabaseError(QStringLiteral("Значение \"%1\" не преобразуется в %2")
                             .arg(v.toString(), QLatin1String(target)));
}

qint64 ToInt64(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::Double: return std::llround(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (!ok)
            ConversionError(v, "целое число");
        return n;
    }
    default: ConversionError(v, "целое число");
    }
}

} // namespace

QDateTime ZeroDateTime()
{
    return WallTime(QDate(1899, 12, 30));
}

QVariant TField::Value() const { return FCursor.Value(FIndex); }

bool TField::IsNull() const { return !Value().isValid(); }

QString TField::AsString() const
{
    const QVariant v = Value();
    switch (v.typeId()) {
    case QMetaType::UnknownType: return {};
    case QMetaType::QString: return v.toString();
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime: return DateToSQL(v.toDateTime());
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

QString TField::AsTrimmed() const { return AsString().trimmed(); }

qint16 TField::AsSmallInt() const { return static_cast<qint16>(AsInt64()); }

qint32 TField::AsInteger() const { return static_cast<qint32>(AsInt64()); }

qint64 TField::AsInt64() const
{
    const QVariant v = Value();
    return v.isValid() ? ToInt64(v) : 0;
}

double TField::AsDouble() const
{
    const QVariant v = Value();
    switch (v.typeId()) {
    case QMetaType::UnknownType: return 0;
    case QMetaType::Double: return v.toDouble();
    case QMetaType::LongLong: return double(v.toLongLong());
    case QMetaType::QString: {
        QString text = v.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const double d = text.replace(u',', u'.').toDouble(&ok);
        if (!ok)
            ConversionError(v, "число");
        return d;
    }
    default: return double(ToInt64(v));
    }
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    switch (v.typeId()) {
    case QMetaType::UnknownType: return ZeroDateTime();
    case QMetaType::QDateTime: return WallTime(v.toDateTime());
    case QMetaType::QDate: return WallTime(v.toDate());
    case QMetaType::QTime: return WallTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
        const QDateTime dt = DateFromSQL(v.toString());
        if (!dt.isValid())
            ConversionError(v, "дату");
        return dt;
    }
    default: ConversionError(v, "дату");
    }
}

QByteArray TField::AsBytes() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return AsString().toUtf8();
}

TField TCursor::FieldByName(const QString &name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Поле %1 не найдено").arg(name));
    return TField(*this, index);
}

TField TCursor::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("Нет поля с номером %1").arg(index));
    return TField(*this, index);
}
