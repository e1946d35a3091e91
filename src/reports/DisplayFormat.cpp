#include "reports/DisplayFormat.h"


#include <cmath>
#include <stdexcept>

namespace {

const char16_t *const kLongMonths[12] = {u"Январь", u"Февраль", u"Март",     u"Апрель",  u"Май",    u"Июнь",
                                         u"Июль",   u"Август",  u"Сентябрь", u"Октябрь", u"Ноябрь", u"Декабрь"};
const char16_t *const kShortMonths[12] = {u"янв", u"фев", u"мар", u"апр", u"май", u"июн",
                                          u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};
// Sunday first, as the day numbers of the original run.
const char16_t *const kLongDays[7] = {u"воскресенье", u"понедельник", u"вторник", u"среда",
                                      u"четверг",     u"пятница",     u"суббота"};
const char16_t *const kShortDays[7] = {u"Вс", u"Пн", u"Вт", u"Ср", u"Чт", u"Пт", u"Сб"};

// Decimal digits of |value| rounded half up to `decimals` places, worked on
// the 15 significant digits a double carries (so 2.675 rounds to 2.68).
void RoundDecimal(double value, int decimals, QString &intPart, QString &fracPart)
{
    const QString e = QString::number(std::abs(value), 'e', 14);   // d.dddddddddddddde±XX
    QString digits = e.left(1) + e.mid(2, 14);
    int point = e.mid(e.indexOf(u'e') + 1).toInt() + 1;   // integer digits
    if (point <= 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    const int keep = point + decimals;
    if (keep < digits.size()) {
        const bool up = digits[keep] >= u'5';
        digits.truncate(keep);
        for (int i = keep - 1; up && i >= -1; --i) {
            if (i < 0) {
                digits.prepend(u'1');
                ++point;
                break;
            }
            if (digits[i] == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
    } else {
        digits += QString(keep - digits.size(), u'0');
    }
    intPart = digits.left(point);
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    fracPart = digits.mid(point);
}

bool HasNonZeroDigit(const QString &text)
{
    for (const QChar c : text)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

QString Group(const QString &digits, const QString &separator)
{
    if (separator.isEmpty())
        return digits;
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

QString Fixed(double value, int decimals, bool grouped, const TFormatSettings &fs)
{
    QString intPart, fracPart;
    RoundDecimal(value, decimals, intPart, fracPart);
    QString text = grouped ? Group(intPart, fs.ThousandSeparator) : intPart;
    if (decimals > 0)
        text += fs.DecimalSeparator + fracPart;
    const bool zero = !HasNonZeroDigit(intPart) && !HasNonZeroDigit(fracPart);
    return value < 0 && !zero ? u'-' + text : text;
}

// Shortest text with `precision` significant digits; scientific outside
// the fixed range, with the exponent written as E-5 / E+20.
QString General(double value, int precision, const TFormatSettings &fs)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = QString::number(value, 'g', precision);
    const qsizetype ePos = text.indexOf(u'e');
    if (ePos >= 0) {
        const int exponent = text.mid(ePos + 1).toInt();
        text = text.left(ePos) + u'E' + (exponent < 0 ? u'-' : u'+') + QString::number(std::abs(exponent));
    }
    text.replace(u'.', fs.DecimalSeparator);
    return text;
}

QString Scientific(double value, int precision, const TFormatSettings &fs)
{
    QString text = QString::number(value, 'e', qBound(1, precision, 18) - 1);
    const qsizetype ePos = text.indexOf(u'e');
    const int exponent = text.mid(ePos + 1).toInt();
    text = text.left(ePos) + u'E' + (exponent < 0 ? u'-' : u'+')
         + QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QLatin1Char('0'));
    text.replace(u'.', fs.DecimalSeparator);
    return text;
}

bool ToNumber(const QVariant &value, double &number)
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

bool ToDateTime(const QVariant &value, QDateTime &dateTime)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        dateTime = value.toDateTime();
        return dateTime.isValid();
    case QMetaType::QDate:
        dateTime = value.toDate().startOfDay();
        return dateTime.isValid();
    case QMetaType::QTime:
        dateTime = QDateTime(QDate(1899, 12, 30), value.toTime());
        return dateTime.isValid();
    case QMetaType::QString:
        return TextToDateTime(value.toString(), dateTime);
    default:
        break;
    }
    double days = 0;
    if (!IsNumber(value) || !ToNumber(value, days) || std::abs(days) > 3e6)
        return false;
    // Day numbers count from 30 December 1899.
    const qint64 ms = std::llround(days * 86400000.0);
    dateTime = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(ms);
    return true;
}

// One conversion of a Format pattern: %[index:][-][width][.precision]type.
struct TConversion {
    int Index = -1;
    bool Left = false;
    int Width = 0;
    int Precision = -1;
    QChar Type;
};

int ReadDigits(const QString &s, qsizetype &i)
{
    int n = 0;
    while (i < s.size() && s[i].isDigit() && n < 100000)
        n = n * 10 + s[i++].digitValue();
    return n;
}

// The end of the conversion at `percent`, or -1 when it is not one.
qsizetype ParseConversion(const QString &s, qsizetype percent, TConversion &conversion)
{
    qsizetype i = percent + 1;
    if (i < s.size() && s[i] == u'%') {
        conversion.Type = u'%';
        return i + 1;
    }
    qsizetype j = i;
    const int number = ReadDigits(s, j);
    if (j > i && j < s.size() && s[j] == u':') {
        conversion.Index = number;
        i = j + 1;
    }
    if (i < s.size() && s[i] == u'-') {
        conversion.Left = true;
        ++i;
    }
    conversion.Width = qMin(ReadDigits(s, i), 1000);
    if (i < s.size() && s[i] == u'.') {
        ++i;
        conversion.Precision = qMin(ReadDigits(s, i), 30);
    }
    if (i >= s.size() || !QStringLiteral("dDuUeEfFgGnNmMpPsSxX").contains(s[i]))
        return -1;
    conversion.Type = s[i].toLower();
    return i + 1;
}

QString FormatConversion(const TConversion &conversion, const QVariant &value, const TFormatSettings &fs)
{
    const bool hasPrecision = conversion.Precision >= 0;
    const int precision = qMax(conversion.Precision, 0);
    double number = 0;
    const bool numeric = ToNumber(value, number);
    QString text;
    if (conversion.Type == u's' || (!numeric && conversion.Type != u'x')) {
        text = ValueToText(value, fs);
        if (hasPrecision)
            text.truncate(precision);
    } else if (conversion.Type == u'd' || conversion.Type == u'u' || conversion.Type == u'x') {
        const qint64 whole = std::llround(number);
        text = conversion.Type == u'x' ? QString::number(static_cast<quint64>(whole), 16).toUpper() : QString::number(qAbs(whole));
        while (text.size() < precision)
            text.prepend(u'0');
        if (whole < 0 && conversion.Type != u'x')
            text.prepend(u'-');
    } else if (conversion.Type == u'f') {
        text = Fixed(number, hasPrecision ? precision : 2, false, fs);
    } else if (conversion.Type == u'n') {
        text = Fixed(number, hasPrecision ? precision : 2, true, fs);
    } else if (conversion.Type == u'm') {
        text = Fixed(number, hasPrecision ? precision : 2, true, fs) + u' ' + fs.CurrencySymbol;
    } else if (conversion.Type == u'e') {
        text = Scientific(number, hasPrecision ? precision : 15, fs);
    } else {   // g, p
        text = General(number, hasPrecision && precision > 0 ? precision : 15, fs);
    }
    if (text.size() < conversion.Width)
        text = conversion.Left ? text.leftJustified(conversion.Width) : text.rightJustified(conversion.Width);
    return text;
}

// One section of a FormatFloat mask.
QString FormatSection(const QString &section, double value, const TFormatSettings &fs)
{
    QString prefix, suffix;
    int intPlaces = 0, intZeros = -1, fracPlaces = 0, fracZeros = 0, expDigits = 0;
    bool seenDigit = false, seenPoint = false, grouped = false, expSign = false;
    bool afterNumber = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = section.indexOf(c, i + 1);
            const QString literal = section.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (seenDigit || seenPoint ? suffix : prefix) += literal;
            afterNumber = seenDigit || seenPoint;
            i = end < 0 ? section.size() : end;
            continue;
        }
        if (!afterNumber && (c == u'0' || c == u'#')) {
            seenDigit = true;
            if (seenPoint) {
                ++fracPlaces;
                if (c == u'0')
                    fracZeros = fracPlaces;
            } else {
                ++intPlaces;
                if (c == u'0' && intZeros < 0)
                    intZeros = intPlaces;
            }
        } else if (!afterNumber && c == u'.' && !seenPoint) {
            seenPoint = true;
        } else if (!afterNumber && c == u',' && seenDigit) {
            grouped = true;
        } else if (!afterNumber && seenDigit && (c == u'E' || c == u'e') && i + 1 < section.size()
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            expSign = section[i + 1] == u'+';
            i += 2;
            while (i < section.size() && section[i] == u'0') {
                ++expDigits;
                ++i;
            }
            --i;
            afterNumber = true;
            expDigits = qMax(expDigits, 1);
        } else {
            if (seenDigit)
                afterNumber = true;
            (afterNumber ? suffix : prefix) += c;
        }
    }
    const int minInt = intZeros < 0 ? 0 : intPlaces - intZeros + 1;
    QString number;
    if (expDigits > 0) {
        int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::abs(value))));
        exponent -= qMax(1, intPlaces) - 1;
        double mantissa = std::abs(value) / std::pow(10.0, exponent);
        QString intPart, fracPart;
        RoundDecimal(mantissa, fracPlaces, intPart, fracPart);
        if (intPart.size() > qMax(1, intPlaces)) {   // rounding reached the next power of ten
            ++exponent;
            RoundDecimal(std::abs(value) / std::pow(10.0, exponent), fracPlaces, intPart, fracPart);
        }
        while (fracPart.size() > fracZeros && fracPart.endsWith(u'0'))
            fracPart.chop(1);
        number = intPart + (fracPart.isEmpty() ? QString() : fs.DecimalSeparator + fracPart) + u'E'
               + (exponent < 0 ? QStringLiteral("-") : expSign ? QStringLiteral("+") : QString())
               + QStringLiteral("%1").arg(std::abs(exponent), expDigits, 10, QLatin1Char('0'));
    } else {
        QString intPart, fracPart;
        RoundDecimal(value, fracPlaces, intPart, fracPart);
        while (fracPart.size() > fracZeros && fracPart.endsWith(u'0'))
            fracPart.chop(1);
        if (intPart == u"0" && minInt == 0)
            intPart.clear();
        while (intPart.size() < minInt)
            intPart.prepend(u'0');
        number = (grouped ? Group(intPart, fs.ThousandSeparator) : intPart)
               + (fracPart.isEmpty() ? QString() : fs.DecimalSeparator + fracPart);
    }
    return prefix + number + suffix;
}

QStringList SplitSections(const QString &mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

int RunLength(const QString &s, int i, QChar c)
{
    int n = 0;
    while (i + n < s.size() && s[i + n].toLower() == c)
        ++n;
    return n;
}

} // namespace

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
        return General(value.toDouble(), 15, fs);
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

QString FormatFloat(const QString &mask, double value, const TFormatSettings &fs)
{
    if (mask.isEmpty() || !std::isfinite(value))
        return General(value, 15, fs);
    const QStringList sections = SplitSections(mask);
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return FormatSection(sections[1], -value, fs);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return FormatSection(sections[2], 0, fs);
    const QString text = FormatSection(sections[0], std::abs(value), fs);
    return value < 0 && HasNonZeroDigit(text) ? u'-' + text : text;
}

QString FormatArgs(const QString &pattern, const QVariantList &args, const TFormatSettings &fs)
{
    QString out;
    qsizetype pos = 0;
    int next = 0;
    bool converted = false;
    const auto bad = [&] {
        return std::invalid_argument(QStringLiteral("неверный формат «%1»").arg(pattern).toStdString());
    };
    while (pos < pattern.size()) {
        const qsizetype percent = pattern.indexOf(u'%', pos);
        if (percent < 0) {
            out += QStringView(pattern).mid(pos);
            break;
        }
        out += QStringView(pattern).mid(pos, percent - pos);
        TConversion conversion;
        const qsizetype end = ParseConversion(pattern, percent, conversion);
        if (end < 0)
            throw bad();
        pos = end;
        if (conversion.Type == u'%') {
            out += u'%';
            continue;
        }
        const int index = conversion.Index >= 0 ? conversion.Index : next;
        if (index >= args.size())
            throw std::invalid_argument(QStringLiteral("формату «%1» не хватает значений").arg(pattern).toStdString());
        next = index + 1;
        out += FormatConversion(conversion, args[index], fs);
        converted = true;
    }
    if (!converted)
        throw bad();
    return out;
}

QString FormatDateTime(const QString &pattern, const QDateTime &value, const TFormatSettings &fs)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const bool twelveHours = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
                          || pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString out;
    bool afterHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        if (pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? u'a' : u'p';
            i += 3;
            continue;
        }
        const int n = RunLength(pattern, i, lc);
        bool hour = false;
        if (lc == u'd') {
            out += n == 1 ? QString::number(date.day())
                 : n == 2 ? two(date.day())
                 : n == 3 ? QString::fromUtf16(kShortDays[date.dayOfWeek() % 7])
                 : n == 4 ? QString::fromUtf16(kLongDays[date.dayOfWeek() % 7])
                          : FormatDateTime(fs.ShortDateFormat, value, fs);
        } else if (lc == u'm') {
            if (afterHour && n <= 2)
                out += n == 1 ? QString::number(time.minute()) : two(time.minute());
            else
                out += n == 1 ? QString::number(date.month())
                     : n == 2 ? two(date.month())
                     : n == 3 ? QString::fromUtf16(kShortMonths[date.month() - 1])
                              : QString::fromUtf16(kLongMonths[date.month() - 1]);
        } else if (lc == u'y') {
            out += n <= 2 ? two(date.year() % 100) : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        } else if (lc == u'h') {
            int h = time.hour();
            if (twelveHours)
                h = h % 12 == 0 ? 12 : h % 12;
            out += n == 1 ? QString::number(h) : two(h);
            hour = true;
        } else if (lc == u'n') {
            out += n == 1 ? QString::number(time.minute()) : two(time.minute());
        } else if (lc == u's') {
            out += n == 1 ? QString::number(time.second()) : two(time.second());
        } else if (lc == u'z') {
            out += n >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0')) : QString::number(time.msec());
        } else if (lc == u't') {
            out += FormatDateTime(n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, fs);
        } else if (lc == u'c') {
            out += ValueToText(value, fs);
        } else if (c == u'/') {
            out += fs.DateSeparator;
        } else if (c == u':') {
            out += fs.TimeSeparator;
        } else {
            out += QString(n, c);
        }
        // Minutes may follow the hour across separators and blanks.
        if (hour)
            afterHour = true;
        else if (lc.isLetter())
            afterHour = false;
        i += n;
    }
    return out;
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

bool TextToDateTime(const QString &text, QDateTime &dateTime)
{
    static const char *const formats[] = {"dd.MM.yyyy",          "dd.MM.yyyy HH:mm",    "dd.MM.yyyy HH:mm:ss",
                                          "yyyy-MM-dd",          "yyyy-MM-dd HH:mm",    "yyyy-MM-dd HH:mm:ss",
                                          "yyyy-MM-ddTHH:mm:ss", "d.M.yyyy",            "d.M.yyyy H:mm"};
    const QString t = text.trimmed();
    if (t.size() < 8 || !t[0].isDigit())
        return false;
    for (const char *format : formats) {
        dateTime = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dateTime.isValid())
            return true;
    }
    return false;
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
        bool integer = false;
        const qlonglong whole = text.trimmed().toLongLong(&integer);
        return integer && qAbs(whole) < 1'000'000'000'000'000LL ? QVariant(whole) : QVariant(number);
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
        if (!ToNumber(value, number) || format.FormatStr.isEmpty())
            return value.typeId() == QMetaType::QString ? value.toString() : ValueToText(value, fs);
        return format.FormatStr.contains(u'%') ? FormatArgs(format.FormatStr, {number}, fs)
                                               : FormatFloat(format.FormatStr, number, fs);
    }
    case TFormatKind::DateTime: {
        QDateTime dateTime;
        if (format.FormatStr.isEmpty() || !ToDateTime(value, dateTime))
            return ValueToText(value, fs);
        return FormatDateTime(format.FormatStr, dateTime, fs);
    }
    case TFormatKind::Boolean: {
        const QStringList texts = format.FormatStr.split(u',');
        bool flag = false;
        double number = 0;
        if (value.typeId() == QMetaType::Bool)
            flag = value.toBool();
        else if (ToNumber(value, number))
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
