#include "services/NewMeter.h"

#include "core/CounterData.h"
#include "core/MeterKinds.h"
#include "services/rdx14/Rdx14Defaults.h"
#include "storage/BigData.h"
#include "storage/CounterDB.h"
#include "storage/CounterRows.h"

qint64 AddMeter(TCounterDB &db, const QString &name, qint64 parent, int kind)
{
    const TMeterKindInfo &row = MeterKind(kind);
    TCounterData meter;
    meter.ID = InsertMeter(db, name, parent, QStringLiteral("0"), kind);
    meter.name = name;
    if (row.defaultSettings)
        WriteBigData(db, meter, row.configType, Rdx14DefaultSettings());
    if (row.subscriberCard)
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO ZMV1INFO (CID, UUTE_DATE, TSO_DATE) VALUES(?,'01.01.2021', '01.01.2021');"),
                               {qlonglong(meter.ID)});
    return meter.ID;
}
