#include "storage/MeterLookups.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/Settings.h"
#include "core/TableKinds.h"
#include "storage/CounterDB.h"
#include "storage/CounterRows.h"
#include "storage/ReadingTables.h"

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
    TSelect q(db, QStringLiteral("SELECT %1.DT FROM %1 WHERE %1.CID=? order by %1.DT descending;").arg(table),
              {meterId});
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

// The meters of the kinds the report page offers whose column has value.
std::optional<TCounterData> FirstMeter(TCounterDB &db, const char *column, const QVariant &value)
{
    QStringList kinds;
    for (const TMeterKindInfo &kind : MeterKinds())
        if (kind.pageListed)
            kinds << QString::number(kind.code);
    const QList<TCounterData> rows = LoadCounters(
        db, QStringLiteral(" where a.%1=? AND a.TYPE IN (%2)").arg(QLatin1String(column), kinds.join(u',')), {value});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

} // namespace

QDateTime GetLastDate(TCounterDB &db, qint64 meterId, TDataFamily family)
{
    QDateTime result;
    if (family == TDataFamily::None)
        return result;
    LastDatePass(db, ArchiveTable(family, tkDays), meterId, result);
    LastDatePass(db, ArchiveTable(family, tkHours), meterId, result);
    return result;
}

QString GetIntervalText(TCounterDB &db, qint64 meterId)
{
    TSelect q(db, QStringLiteral("SELECT PERIOD, PERIOD_H, PERIOD_M FROM INTERVALS WHERE CID=%1;").arg(meterId));
    if (q->Eof())
        return Tr("glNone", QStringLiteral("Отсутствует"));
    const int period = q->Fields(0).AsInteger();
    const int hour = q->Fields(1).AsInteger();
    const int minute = q->Fields(2).AsInteger();
    if (period == 1)
        return Tr("itEveryMinutes", QStringLiteral("Каждые %1 минут")).arg(TwoDigits(minute));
    const QString day = period == 0 ? Tr("itDaily", QStringLiteral("Ежедневно"))
                                    : Tr("itDayNumber", QStringLiteral("%1 числа")).arg(period - 1);
    return Tr("itDayAt", QStringLiteral("%1 в %2")).arg(day, TwoDigits(hour) + u':' + TwoDigits(minute));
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
    return FirstMeter(db, "ID", id);
}

std::optional<TCounterData> GetCounterByNumber(TCounterDB &db, const QString &number)
{
    return FirstMeter(db, "NUMBER", number);
}
