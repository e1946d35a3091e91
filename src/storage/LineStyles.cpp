#include "storage/LineStyles.h"

#include "storage/CounterDB.h"

QList<TLineStyle> LoadLineStyles(TCounterDB &db)
{
    QList<TLineStyle> styles;
    for (int ftype : {0, 1}) {
        TSelect q(db, QStringLiteral("SELECT LINESINFO.FID, LINESINFO.FTYPE, LINESINFO.COLOR, LINESINFO.WIDTH "
                                     "FROM LINESINFO WHERE LINESINFO.FTYPE=%1 ORDER BY LINESINFO.FID;").arg(ftype));
        for (; !q->Eof(); q->Next())
            styles << TLineStyle{q->Fields(0).AsInt64(), q->Fields(1).AsInteger(), q->Fields(2).AsInt64(),
                                 q->Fields(3).AsInteger()};
    }
    return styles;
}

void StoreLineColor(TCounterDB &db, const TLineStyle &style)
{
    db.UpdateIBQuery(QStringLiteral("UPDATE LINESINFO SET LINESINFO.COLOR=%1 WHERE LINESINFO.FID=%2 "
                                    "AND LINESINFO.FTYPE=%3").arg(style.COLOR).arg(style.FID).arg(style.FTYPE));
}

void StoreLineWidth(TCounterDB &db, const TLineStyle &style)
{
    db.UpdateIBQuery(QStringLiteral("UPDATE LINESINFO SET LINESINFO.WIDTH=%1 WHERE LINESINFO.FID=%2 "
                                    "AND LINESINFO.FTYPE=%3").arg(style.WIDTH).arg(style.FID).arg(style.FTYPE));
}
