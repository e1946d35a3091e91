#include "reports/DisplayFormat.h"

#include <cmath>

const TFormatSettings &DefaultFormatSettings()
{
    static const TFormatSettings settings;
    return settings;
}

bool IsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString ValueToText(const QVariant &value, const TFormatSettings &fs)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatGeneral(value.toDouble(), 15, fs);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return FormatDateTime(fs.ShortDateFormat, value.toDate().startOfDay(), fs);
    case QMetaType::QTime:
        return FormatDateTime(fs.LongTimeFormat, QDateTime(QDate(1899, 12, 30), value.toTime()), fs);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return {};
        return FormatDateTime(dt.time() == QTime(0, 0) ? fs.ShortDateFormat
                                                       : fs.ShortDateFormat + u' ' + fs.LongTimeFormat,
                              dt, fs);
    }
    default:
        return value.toString();
    }
}

bool ValueToNumber(const QVariant &value, double &number)
{
    if (IsNumber(value)) {
        number = value.toDouble();
        return true;
    }
    if (value.typeId() == QMetaType::Bool) {
        number = value.toBool() ? 1 : 0;
        return true;
    }
    return value.typeId() == QMetaType::QString && TextToNumber(value.toString(), number);
}

bool TextToNumber(const QString &text, double &number)
{
    // [+-]digits[(.|,)digits][(e|E)[+-]digits], no leading zero before more digits.
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    const qsizetype intStart = i;
    while (i < t.size() && t[i].isDigit())
        ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && t[intStart] == u'0'))
        return false;
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        const qsizetype fracStart = ++i;
        while (i < t.size() && t[i].isDigit())
            ++i;
        if (i == fracStart)
            return false;
    }
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        const qsizetype expStart = i;
        while (i < t.size() && t[i].isDigit())
            ++i;
        if (i == expStart || i - expStart > 3)
            return false;
    }
    if (i != t.size())
        return false;
    bool ok = false;
    number = QString(t).replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(number);
}
QVariant GuessValue(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    double number = 0;
    if (TextToNumber(text, number)) {
        // Whole numbers of more digits than a double keeps are codes (card,
        // account and meter numbers) and stay text, digit for digit.
        bool integer = false;
        const qlonglong whole = text.trimmed().toLongLong(&integer);
        const bool longDigits = !integer && !text.contains(u'.') && !text.contains(u',') && !text.contains(u'e', Qt::CaseInsensitive);
        if ((integer && qAbs(whole) >= 1'000'000'000'000'000LL) || longDigits)
            return text;
        return integer ? QVariant(whole) : QVariant(number);
    }
    QDateTime dateTime;
    if (TextToDateTime(text, dateTime))
        return dateTime;
    return text;
}
QString FormatValue(const QVariant &value, const TDisplayFormat &format, const TFormatSettings &defaults)
{
    TFormatSettings fs = defaults;
    if (!format.DecimalSeparator.isEmpty())
        fs.DecimalSeparator = format.DecimalSeparator[0];
    if (format.Kind == TFormatKind::Numeric && !format.ThousandSeparator.isEmpty())
        fs.ThousandSeparator = format.ThousandSeparator;
    switch (format.Kind) {
    case TFormatKind::Numeric: {
        double number = 0;
        if (!ValueToNumber(value, number) || format.FormatStr.isEmpty())
            return value.typeId() == QMetaType::QString ? value.toString() : ValueToText(value, fs);
        return format.FormatStr.contains(u'%') ? FormatArgs(format.FormatStr, {number}, fs)
                                               : FormatFloat(format.FormatStr, number, fs);
    }
    case TFormatKind::DateTime: {
        QDateTime dateTime;
        if (format.FormatStr.isEmpty() || !ValueToDateTime(value, dateTime))
            return ValueToText(value, fs);
        return FormatDateTime(format.FormatStr, dateTime, fs);
    }
    case TFormatKind::Boolean: {
        const QStringList texts = format.FormatStr.split(u',');
        bool flag = false;
        double number = 0;
        if (value.typeId() == QMetaType::Bool)
            flag = value.toBool();
        else if (ValueToNumber(value, number))
            flag = number != 0;
        else if (value.typeId() == QMetaType::QString)
            flag = value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        else
            return ValueToText(value, fs);
        if (texts.size() == 2)
            return flag ? texts[1] : texts[0];
        return flag ? QStringLiteral("True") : QStringLiteral("False");
    }
    case TFormatKind::Text:
        break;
    }
    return ValueToText(value, fs);
}
