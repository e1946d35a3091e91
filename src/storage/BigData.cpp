#include "storage/BigData.h"

#include "storage/CounterDB.h"

bool HasBigData(TCounterDB &db, std::int64_t counterId, int type)
{
    TSelect q(db, QStringLiteral("SELECT BIGDATA.CID FROM BIGDATA WHERE BIGDATA.CID=? and BIGDATA.TYPE=?;"),
              {qlonglong(counterId), type});
    return !q->Eof();
}

QByteArray ReadBigData(TCounterDB &db, std::int64_t counterId, int type)
{
    TSelect q(db, QStringLiteral("SELECT BIGDATA.BDATA FROM BIGDATA WHERE BIGDATA.CID=? and BIGDATA.TYPE=?;"),
              {qlonglong(counterId), type});
    return q->Eof() ? QByteArray() : q->Fields(0).AsBytes();
}

void WriteBigData(TCounterDB &db, const TCounterData &meter, int type, const QByteArray &block)
{
    if (!HasBigData(db, meter.ID, type))
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO BIGDATA (CID, TYPE, BID, ALLINFO) VALUES(?, ?, 1, ?);"),
                               {qlonglong(meter.ID), type, (QStringLiteral("Конфигурация прибора ") + meter.name).left(255)});
    db.UpdateIBQueryParam(QStringLiteral("UPDATE BIGDATA SET BIGDATA.BDATA = :PARAM WHERE BIGDATA.CID=%1 and "
                                         "BIGDATA.TYPE=%2;").arg(meter.ID).arg(type),
                          block);
}

QByteArray LoadConfigBlock(TCounterDB &db, const TCounterData &meter, TReaderKind reader)
{
    return ReadBigData(db, meter.ID, ConfigType(meter.ctype, reader));
}

bool StoreConfigBlock(TCounterDB &db, const TCounterData &meter, TReaderKind reader, const QByteArray &block)
{
    const int type = ConfigType(meter.ctype, reader);
    if (ReadBigData(db, meter.ID, type) == block)
        return false;
    WriteBigData(db, meter, type, block);
    return true;
}
