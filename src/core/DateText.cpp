#include "core/DateText.h"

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
