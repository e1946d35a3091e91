#include "reports/DisplayFormat.h"

#include <cmath>

// Dates as Delphi's FormatDateTime writes them, with Russian names.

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
int RunLength(const QString &s, int i, QChar c)
{
    int n = 0;
    while (i + n < s.size() && s[i + n].toLower() == c)
        ++n;
    return n;
}

} // namespace

bool ValueToDateTime(const QVariant &value, QDateTime &dateTime)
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
    if (!IsNumber(value) || !ValueToNumber(value, days) || std::abs(days) > 3e6)
        return false;
    // Day numbers count from 30 December 1899.
    const qint64 ms = std::llround(days * 86400000.0);
    dateTime = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(ms);
    return true;
}

// One conversion of a Format pattern: %[index:][-][width][.precision]type.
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
