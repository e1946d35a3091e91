#include "reports/ExcelFormat.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

QString Decimals(int n) { return n > 0 ? u'.' + QString(qMin(n, 20), u'0') : QString(); }

QString FromDelphiFormat(const QString &pattern)
{
    static const QRegularExpression conversion(QStringLiteral(R"(%(?:\d+:)?-?\d*(?:\.(\d+))?([dufngemDUFNGEM]))"));
    const auto m = conversion.match(pattern);
    if (!m.hasMatch())
        return QStringLiteral("General");
    const bool hasPrecision = !m.captured(1).isEmpty();
    const int precision = m.captured(1).toInt();
    const QChar type = m.captured(2)[0].toLower();
    QString number;
    if (type == u'd' || type == u'u')
        number = QStringLiteral("0");
    else if (type == u'f')
        number = u'0' + Decimals(hasPrecision ? precision : 2);
    else if (type == u'n')
        number = QStringLiteral("#,##0") + Decimals(hasPrecision ? precision : 2);
    else if (type == u'm')
        number = QStringLiteral("#,##0") + Decimals(hasPrecision ? precision : 2) + QStringLiteral(" \"₽\"");
    else if (type == u'e')
        number = QStringLiteral("0.00E+00");
    else
        return QStringLiteral("General");
    const auto quote = [](const QString &s) { return s.isEmpty() ? s : u'"' + QString(s).remove(u'"') + u'"'; };
    return quote(pattern.left(m.capturedStart())) + number + quote(pattern.mid(m.capturedEnd()));
}

QString FromFormatFloat(const QString &mask)
{
    QString out = mask;
    out.replace(u'\'', u'"');
    return out;
}

QString FromDateFormat(const QString &pattern)
{
    QString out;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            out += u'"' + pattern.mid(i + 1, end < 0 ? -1 : end - i - 1) + u'"';
            i = end < 0 ? pattern.size() : end;
        } else if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("AM/PM");
            i += 4;
        } else if (pattern.mid(i, 5).compare(QLatin1String("ddddd"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("dd.mm.yyyy");
            while (i + 1 < pattern.size() && pattern[i + 1].toLower() == u'd')
                ++i;
        } else if (lc == u'c') {
            out += QStringLiteral("dd.mm.yyyy hh:mm:ss");
        } else if (lc == u't') {
            const bool longTime = i + 1 < pattern.size() && pattern[i + 1].toLower() == u't';
            out += longTime ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm");
            i += longTime ? 1 : 0;
        } else if (lc == u'n') {
            out += u'm';   // minutes
        } else if (lc == u'z') {
            out += u'0';
        } else if (lc == u'd' || lc == u'm' || lc == u'y' || lc == u'h' || lc == u's') {
            out += lc;
        } else if (c == u'.' || c == u'/' || c == u':' || c == u' ' || c == u'-' || c == u',') {
            out += c;
        } else {
            out += u'\\';
            out += c;
        }
    }
    return out;
}

} // namespace

QString ExcelNumberFormat(const TDisplayFormat &format, const QVariant &value, bool hideZeros)
{
    QString result;
    switch (format.Kind) {
    case TFormatKind::Numeric:
        result = format.FormatStr.isEmpty()  ? QStringLiteral("General")
               : format.FormatStr.contains(u'%') ? FromDelphiFormat(format.FormatStr)
                                              : FromFormatFloat(format.FormatStr);
        break;
    case TFormatKind::DateTime:
        if (!format.FormatStr.isEmpty()) {
            result = FromDateFormat(format.FormatStr);
        } else {
            const bool midnight = value.typeId() != QMetaType::QDateTime || value.toDateTime().time() == QTime(0, 0);
            result = midnight ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("dd.mm.yyyy hh:mm:ss");
        }
        return result;
    default:
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
            const bool midnight = value.typeId() == QMetaType::QDate || value.toDateTime().time() == QTime(0, 0);
            return midnight ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("dd.mm.yyyy hh:mm:ss");
        }
        if (value.typeId() == QMetaType::QTime)
            return QStringLiteral("hh:mm:ss");
        result = QStringLiteral("General");
        break;
    }
    if (hideZeros && !result.contains(u';'))
        result = result + u';' + u'-' + result + u';';
    return result;
}
