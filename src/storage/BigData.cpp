#include "storage/BigData.h"

#include "storage/CounterDB.h"
#include "storage/SqlText.h"

bool HasBigData(TCounterDB &db, std::int64_t counterId, int type)
{
    TSelect q(db, QStringLiteral("SELECT BIGDATA.CID FROM BIGDATA WHERE BIGDATA.CID=%1 and BIGDATA.TYPE=%2;")
                      .arg(counterId).arg(type));
    return !q->Eof();
}

void WriteBigData(TCounterDB &db, const TCounterData &meter, int type, const QByteArray &block)
{
    if (!HasBigData(db, meter.ID, type))
        db.UpdateIBQuery(QStringLiteral("INSERT INTO BIGDATA (CID, TYPE, BID, ALLINFO) VALUES(%1, %2,1,%3)")
                             .arg(meter.ID).arg(type)
                             .arg(QuotedStr(QStringLiteral("Конфигурация прибора ") + meter.name)));
    db.UpdateIBQueryParam(QStringLiteral("UPDATE BIGDATA SET BIGDATA.BDATA = :PARAM WHERE BIGDATA.CID=%1 and "
                                         "BIGDATA.TYPE=%2;").arg(meter.ID).arg(type),
                          block);
}
