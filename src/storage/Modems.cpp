#include "storage/Modems.h"

#include "storage/CounterDB.h"
#include "storage/Generators.h"

QList<TModemRow> LoadModems(TCounterDB &db)
{
    QList<TModemRow> rows;
    TSelect q(db, QStringLiteral("SELECT MODEMS.ID, MODEMS.NAME, MODEMS.BOUDRATE, MODEMS.COMPORT, MODEMS.PULSE "
                                 "FROM MODEMS ORDER BY MODEMS.ID;"));
    for (; !q->Eof(); q->Next())
        rows.append({q->Fields(0).AsInt64(), q->Fields(1).AsTrimmed(), q->Fields(2).AsInteger(),
                     q->Fields(3).AsTrimmed().left(kModemPortChars), q->Fields(4).AsInteger() == 1});
    return rows;
}

qint64 InsertModem(TCounterDB &db, const QString &name, int baudRate, const QString &comPort)
{
    const qint64 id = NextId(db, QStringLiteral("MODEMS"));
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO MODEMS (ID, NAME, BOUDRATE, COMPORT, PULSE) VALUES (?, ?, ?, ?, 0);"),
                           {id, name, baudRate, comPort.left(kModemPortChars)});
    return id;
}

void SetModemName(TCounterDB &db, qint64 id, const QString &name)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE MODEMS SET NAME=? WHERE MODEMS.ID=?;"), {name, id});
}

void SetModemPort(TCounterDB &db, qint64 id, const QString &comPort)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE MODEMS SET MODEMS.COMPORT=? WHERE MODEMS.ID=?;"),
                           {comPort.left(kModemPortChars), id});
}

void SetModemBaudRate(TCounterDB &db, qint64 id, int baudRate)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE MODEMS SET MODEMS.BOUDRATE=? WHERE MODEMS.ID=?;"), {baudRate, id});
}

void SetModemPulse(TCounterDB &db, qint64 id, bool pulse)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE MODEMS SET MODEMS.PULSE=? WHERE MODEMS.ID=?;"), {pulse ? 1 : 0, id});
}

void DeleteModem(TCounterDB &db, qint64 id)
{
    db.UpdateIBQueryValues(QStringLiteral("DELETE FROM MODEMS WHERE MODEMS.ID=?;"), {id});
}
