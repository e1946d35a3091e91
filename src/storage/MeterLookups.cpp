#include "storage/MeterLookups.h"

#include "core/DateText.h"
#include "core/Settings.h"
#include "core/TableKinds.h"
#include "storage/glt2/Glt2Tables.h"
#include "storage/CounterDB.h"
#include "storage/CounterRows.h"
#include "storage/SqlText.h"

#include <cstdlib>

namespace {

// One pass of GetLastDate over the newest rows of an archive table: its
// first row always sets the result, and so does the older row of every gap
// of more than one whole day.
void LastDatePass(TCounterDB &db, const QString &table, qint64 meterId, QDateTime &result)
{
    constexpr qint64 kDay = 86400000;
    const int rows = Glt2Opt().DayLimit + 1;
    QDateTime previous;
    TSelect q(db, QStringLiteral("SELECT %1.DT FROM %1 WHERE %1.CID=%2 order by %1.DT descending;")
                      .arg(table).arg(meterId));
    for (int i = 0; i < rows && !q->Eof(); ++i, q->Next()) {
        const QDateTime dt = q->Fields(0).AsDateTime();
        if (!previous.isValid() || std::abs(dt.msecsTo(previous)) / kDay > 1)
            result = dt;
        previous = dt;
    }
}

QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString OneValue(TCounterDB &db, const QString &query)
{
    TSelect q(db, query);
    return q->Eof() ? QString() : q->Fields(0).AsTrimmed();
}

std::optional<TCounterData> FirstMeter(TCounterDB &db, const QString &condition)
{
    TSelect q(db, QStringLiteral("SELECT a.ID, a.NODE, a.TYPE, a.NAME, a.NUMBER, a.ADDRESS, a.PARITY, a.DATABITS, "
                                 "a.STOPBITS, a.BOUDRATE, a.DTR, a.RTS,a.COMPORT, a.RDLIST, a.LASTREAD, "
                                 "a.READINTERVAL, a.LINETYPE, a.LINEID, a.PHONE, a.IP4ADRES, a.IP4PORT FROM COUNTER a ")
                      + condition + QStringLiteral(" AND (a.TYPE=1 or a.TYPE=6 or a.TYPE=7 or a.TYPE=8);"));
    if (q->Eof())
        return std::nullopt;
    return ReadCounterRow(*q);
}

} // namespace

QDateTime GetLastDate(TCounterDB &db, qint64 meterId)
{
    QDateTime result;
    LastDatePass(db, Glt2TableName(tkDays), meterId, result);
    LastDatePass(db, Glt2TableName(tkHours), meterId, result);
    return result;
}

QString GetIntervalText(TCounterDB &db, qint64 meterId)
{
    TSelect q(db, QStringLiteral("SELECT PERIOD, PERIOD_H, PERIOD_M FROM INTERVALS WHERE CID=%1;").arg(meterId));
    if (q->Eof())
        return QStringLiteral("Отсутствует");
    const int period = q->Fields(0).AsInteger();
    const int hour = q->Fields(1).AsInteger();
    const int minute = q->Fields(2).AsInteger();
    if (period == 1)
        return QStringLiteral("Каждые ") + TwoDigits(minute) + QStringLiteral(" минут");
    const QString day = period == 0 ? QStringLiteral("Ежедневно") : QString::number(period - 1) + QStringLiteral(" числа");
    return day + QStringLiteral(" в ") + TwoDigits(hour) + u':' + TwoDigits(minute);
}

QString GetReportName(TCounterDB &db, qint64 reportId)
{
    return OneValue(db, QStringLiteral("SELECT NAME FROM REPORTS WHERE ID=%1;").arg(reportId));
}

QString GetReportPath(TCounterDB &db, qint64 reportId)
{
    return OneValue(db, QStringLiteral("SELECT PATH FROM REPORTS WHERE ID=%1;").arg(reportId));
}

std::optional<TCounterData> GetCounterById(TCounterDB &db, qint64 id)
{
    return FirstMeter(db, QStringLiteral("where a.ID=%1").arg(id));
}

std::optional<TCounterData> GetCounterByNumber(TCounterDB &db, const QString &number)
{
    return FirstMeter(db, QStringLiteral("where a.NUMBER=") + QuotedStr(number));
}

void DelGlt2Data(TCounterDB &db, qint64 meterId, const QDateTime &delDate)
{
    const QString cutOff = DateToSQL(delDate.date().startOfDay());
    for (int kind : {tkReal, tkHourErrors, tkHours, tkDays, tkDayErrors}) {
        const QString table = Glt2TableName(kind);
        db.UpdateIBQuery(QStringLiteral("DELETE FROM %1 WHERE %1.CID=%2 and %1.DT<'%3';").arg(table).arg(meterId).arg(cutOff));
    }
}
