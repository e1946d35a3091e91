#include "storage/ArchiveMarks.h"

#include "storage/CounterDB.h"

QDateTime ArchiveMark(TCounterDB &db, std::int64_t cid, int tableKind)
{
    TSelect q(db, QStringLiteral("SELECT ARCHIVEMARK.DT FROM ARCHIVEMARK WHERE ARCHIVEMARK.CID=? AND "
                                 "ARCHIVEMARK.TABLETYPE=?;"),
              {qlonglong(cid), tableKind});
    return q->Eof() ? QDateTime() : q->Fields(0).AsDateTime();
}

void MarkArchiveComplete(TCounterDB &db, std::int64_t cid, int tableKind, const QDateTime &newest)
{
    const QDateTime mark = ArchiveMark(db, cid, tableKind);
    if (mark.isValid() && mark >= newest)
        return;
    if (mark.isValid())
        db.UpdateIBQueryValues(QStringLiteral("UPDATE ARCHIVEMARK SET ARCHIVEMARK.DT=? WHERE ARCHIVEMARK.CID=? AND "
                                              "ARCHIVEMARK.TABLETYPE=?;"),
                               {newest, qlonglong(cid), tableKind});
    else
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO ARCHIVEMARK (CID, TABLETYPE, DT) VALUES (?, ?, ?);"),
                               {qlonglong(cid), tableKind, newest});
}
