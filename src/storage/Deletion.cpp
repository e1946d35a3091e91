#include "storage/Deletion.h"

#include "core/DateText.h"

#include "storage/CounterDB.h"
#include "storage/ReadingTables.h"

namespace {

// A table's rows go in this many date ranges, each its own statement: the
// progress moves while a large archive goes, and each statement starts its
// index walk where the previous one ended rather than at the rows already
// deleted (whose index entries stay until the transaction ends).
constexpr int kSlices = 50;

void Report(const TDeleteProgress &progress, double done)
{
    if (progress)
        progress(done);
}

// The oldest date of the meter's rows before cutOff; null when none.
QDateTime OldestBefore(TCounterDB &db, const QString &table, qint64 meterId, const QDateTime &cutOff)
{
    TSelect q(db, QStringLiteral("SELECT FIRST 1 %1.DT FROM %1 WHERE %1.CID=? and %1.DT<? ORDER BY %1.DT;").arg(table),
              {meterId, cutOff});
    return q->Eof() ? QDateTime() : q->Fields(0).AsDateTime();
}

// The upper ends of the date ranges from oldest to cutOff, cutOff last.
QList<QDateTime> SliceEnds(const QDateTime &oldest, const QDateTime &cutOff)
{
    const qint64 span = oldest.msecsTo(cutOff);
    QList<QDateTime> ends;
    for (int i = 1; i < kSlices; ++i) {
        const QDateTime end = oldest.addMSecs(span * i / kSlices);
        if (end > oldest && (ends.isEmpty() || end > ends.last()))
            ends << end;
    }
    return ends << cutOff;
}

} // namespace

QList<TMeterTable> MeterTables()
{
    return {
        {"GLT2REALDATA", "CID"}, {"GLT2HOURSERRORS", "CID"}, {"GLT2HOURSDATA", "CID"}, {"GLT2DAYSDATA", "CID"},
        {"GLT2DATEERRORS", "CID"}, {"GLT2V3DATA", "CID"}, {"GLT2V3DATAHOUR", "CID"}, {"GLT2V3DATADAY", "CID"},
        {"FIELDINFO", "CID"}, {"AUTOFIELDINFO", "CID"}, {"KANALSVISIBLE", "CID"}, {"CPARAM", "CID"},
        {"CLINFO", "CID"}, {"BIGDATA", "CID"}, {"REPORTSFORM2", "CID"}, {"ZMV1INFO", "CID"},
        {"INTERVALS", "CID"}, {"ARCHIVEMARK", "CID"}, {"USERSGLT", "COUNTERID"},
    };
}

qint64 DeleteCounters(TCounterDB &db, const QList<qint64> &meters, const QList<qint64> &groups,
                      const TDeleteProgress &progress)
{
    const QList<TMeterTable> tables = MeterTables();
    const double steps = double(meters.size()) * double(tables.size() + 1) + double(groups.size());
    double done = 0;
    qint64 rows = 0;
    const auto deleteRow = [&](TTransaction &work, const QString &sql, qint64 id) {
        rows += work.Execute(sql, {id});
        Report(progress, ++done / steps);
    };
    const QString counter = QStringLiteral("DELETE FROM COUNTER WHERE COUNTER.ID=?;");
    const std::unique_ptr<TTransaction> work = db.BeginTransaction();
    for (const qint64 id : meters) {
        for (const TMeterTable &t : tables)
            deleteRow(*work, QStringLiteral("DELETE FROM %1 WHERE %1.%2=?;").arg(QLatin1String(t.Table),
                                                                                  QLatin1String(t.Column)), id);
        deleteRow(*work, counter, id);
    }
    for (const qint64 id : groups)
        deleteRow(*work, counter, id);
    work->Commit();
    return rows;
}

qint64 DeleteReadingsBefore(TCounterDB &db, qint64 meterId, TDataFamily family, const QDateTime &delDate,
                            const TDeleteProgress &progress)
{
    const QDateTime cutOff = WallTime(delDate.date());
    // The ranges are found before the transaction starts: it allows no
    // select. Rows older than the oldest found then still fall into the
    // first range, which has no lower end.
    QList<std::pair<QString, QList<QDateTime>>> plan;
    for (const QString &table : ReadingTables(family))
        if (const QDateTime oldest = OldestBefore(db, table, meterId, cutOff); oldest.isValid())
            plan.append({table, SliceEnds(oldest, cutOff)});

    qint64 rows = 0;
    const std::unique_ptr<TTransaction> work = db.BeginTransaction();
    for (qsizetype t = 0; t < plan.size(); ++t) {
        const auto &[table, ends] = plan[t];
        const QString first = QStringLiteral("DELETE FROM %1 WHERE %1.CID=? and %1.DT<?;").arg(table);
        const QString next = QStringLiteral("DELETE FROM %1 WHERE %1.CID=? and %1.DT>=? and %1.DT<?;").arg(table);
        for (qsizetype s = 0; s < ends.size(); ++s) {
            rows += s == 0 ? work->Execute(first, {meterId, ends[s]}) : work->Execute(next, {meterId, ends[s - 1], ends[s]});
            Report(progress, (double(t) + double(s + 1) / double(ends.size())) / double(plan.size()));
        }
    }
    work->Commit();
    Report(progress, 1.0);
    return rows;
}
