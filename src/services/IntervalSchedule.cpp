#include "services/IntervalSchedule.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "storage/CounterDB.h"

namespace {

constexpr int kDaily = 0;
constexpr int kEveryMinutes = 1;
constexpr int kMonthly = 2;   // and above: day PERIOD - 1

} // namespace

qint64 MinutesSince2017(const QDateTime &now)
{
    const QDateTime origin(QDate(2017, 1, 1), QTime(0, 0), now.timeSpec());
    return origin.secsTo(now) / 60;
}

QList<qint64> CountersDueAt(TCounterDB &db, const TTick &tick)
{
    QList<qint64> due;
    TSelect q(db, QStringLiteral("SELECT CID, PERIOD FROM INTERVALS WHERE PERIOD_H=? AND PERIOD_M=?;"),
              {tick.hour, tick.minute});
    for (; !q->Eof(); q->Next()) {
        const int period = q->Fields(1).AsInteger();
        if (period == kDaily || (period >= kMonthly && tick.day == period - 1))
            due << q->Fields(0).AsInt64();
    }
    return due;
}

QList<qint64> CountersDueEvery(TCounterDB &db, qint64 minutes)
{
    QList<qint64> due;
    TSelect q(db, QStringLiteral("SELECT CID, PERIOD_M FROM INTERVALS WHERE PERIOD=?;"), {kEveryMinutes});
    for (; !q->Eof(); q->Next()) {
        const int period = q->Fields(1).AsInteger();
        if (period > 0 && minutes % period == 0)
            due << q->Fields(0).AsInt64();
    }
    return due;
}

TInterval LoadInterval(TCounterDB &db, qint64 counterId)
{
    TInterval interval;
    TSelect q(db, QStringLiteral("SELECT PERIOD, PERIOD_H, PERIOD_M FROM INTERVALS WHERE CID=?;"), {counterId});
    if (!q->Eof())
        interval = {true, q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsInteger()};
    return interval;
}

void SaveIntervals(TCounterDB &db, const QList<qint64> &counterIds, bool enabled, int period, const QString &hour,
                   const QString &minute)
{
    bool hourOk = false, minuteOk = false;
    const int h = hour.trimmed().toInt(&hourOk);
    const int m = minute.trimmed().toInt(&minuteOk);
    for (qint64 id : counterIds) {
        db.UpdateIBQueryValues(QStringLiteral("DELETE FROM INTERVALS WHERE CID=?;"), {id});
        if (!enabled)
            continue;
        if (!hourOk || !minuteOk) {
            Log().Add(Tr("itNotNumber", QStringLiteral("Интервал чтения не записан: не число \"%1\"."))
                          .arg(hourOk ? minute : hour));
            continue;
        }
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO INTERVALS (CID, PERIOD, PERIOD_H, PERIOD_M) VALUES (?, ?, ?, ?);"),
                               {id, period, h, m});
    }
}
