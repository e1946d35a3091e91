#include "core/DateText.h"

QDateTime WallTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime WallTime(const QDateTime &dt)
{
    return dt.isValid() ? WallTime(dt.date(), dt.time()) : QDateTime();
}

QDateTime WallTimeNow()
{
    return WallTime(QDateTime::currentDateTime());
}

QString NowStamp(bool separated)
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toString(separated ? QStringLiteral("yyyy.MM.dd  HH:mm:ss")
                                  : QStringLiteral("yyyyMMdd_HHmmss"));
}

QString DateToSQL(const QDateTime &dt)
{
    const QDate d = dt.date();
    QString text = QStringLiteral("%1.%2.%3")
                       .arg(d.day(), 2, 10, QLatin1Char('0'))
                       .arg(d.month(), 2, 10, QLatin1Char('0'))
                       .arg(d.year());
    const QTime t = dt.time();
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
        text += QStringLiteral(" %1:%2:%3")
                    .arg(t.hour(), 2, 10, QLatin1Char('0'))
                    .arg(t.minute(), 2, 10, QLatin1Char('0'))
                    .arg(t.second(), 2, 10, QLatin1Char('0'));
    return text;
}

QString DayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QDateTime DateFromSQL(const QString &text)
{
    // Date and time apart: a local QDateTime would move a spring 02:30.
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return {};
    const QDate date = QDate::fromString(parts[0], QStringLiteral("dd.MM.yyyy"));
    const QTime time = parts.size() == 1 ? QTime(0, 0) : QTime::fromString(parts[1], QStringLiteral("HH:mm:ss"));
    return date.isValid() && time.isValid() ? WallTime(date, time) : QDateTime();
}
