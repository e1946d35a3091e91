#include "storage/glt2v3/Glt2V3Widths.h"

#include "storage/CounterDB.h"

QHash<int, int> LoadGlt2V3Widths(TCounterDB &db, qint64 cid, int tab)
{
    QHash<int, int> widths;
    TSelect q(db, QStringLiteral("SELECT FIELDINFO.NUM, FIELDINFO.WIDTH FROM FIELDINFO WHERE FIELDINFO.CID=? "
                                 "and FIELDINFO.TABLETYPE=? ORDER BY FIELDINFO.NUM;"),
              {cid, tab});
    for (; !q->Eof(); q->Next())
        widths.insert(q->Fields(0).AsInteger(), q->Fields(1).AsInteger());
    return widths;
}

void SaveGlt2V3Width(TCounterDB &db, qint64 cid, int tab, int position, int width)
{
    bool stored;
    {
        TSelect q(db, QStringLiteral("SELECT FIELDINFO.NUM FROM FIELDINFO WHERE FIELDINFO.CID=? and "
                                     "FIELDINFO.TABLETYPE=? and FIELDINFO.NUM=?;"),
                  {cid, tab, position});
        stored = !q->Eof();
    }
    if (stored)
        db.UpdateIBQueryValues(QStringLiteral("UPDATE FIELDINFO SET FIELDINFO.WIDTH=? WHERE FIELDINFO.CID=? and "
                                              "FIELDINFO.TABLETYPE=? and FIELDINFO.NUM=?;"),
                               {width, cid, tab, position});
    else
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO FIELDINFO (CID, NUM, WIDTH, VISIBLE, TABLETYPE) "
                                              "VALUES (?, ?, ?, 1, ?);"),
                               {cid, position, width, tab});
}
