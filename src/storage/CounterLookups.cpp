#include "storage/CounterLookups.h"

#include "storage/CounterDB.h"

#include <algorithm>

QString GetSubscriberAddress(TCounterDB &db, std::int64_t counterId)
{
    TSelect q(db, QStringLiteral("SELECT * FROM REPORTSFORM2 WHERE CID=%1;").arg(counterId));
    return q->Eof() ? QString() : q->FieldByName(QStringLiteral("ABONENT_ADRESS")).AsTrimmed();
}

TModemConfig LoadModemConfig(TCounterDB &db, std::int64_t modemId)
{
    TModemConfig modem;
    TSelect q(db, QStringLiteral("SELECT MODEMS.ID, MODEMS.NAME, MODEMS.BOUDRATE, MODEMS.COMPORT, MODEMS.PULSE "
                                 "FROM MODEMS WHERE MODEMS.ID=%1;")
                      .arg(modemId));
    if (q->Eof())
        return modem;
    modem.ID = std::uint16_t(q->FieldByName(QStringLiteral("ID")).AsInteger());
    modem.name = q->FieldByName(QStringLiteral("NAME")).AsString();
    modem.boudrate = TBaudRate(std::clamp<int>(q->FieldByName(QStringLiteral("BOUDRATE")).AsSmallInt(), brCustom, br256000));
    modem.comport = q->FieldByName(QStringLiteral("COMPORT")).AsTrimmed();
    modem.pulse = q->FieldByName(QStringLiteral("PULSE")).AsSmallInt() == 1;
    return modem;
}
