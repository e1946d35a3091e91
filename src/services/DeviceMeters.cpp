#include "services/DeviceMeters.h"

#include "core/MeterKinds.h"
#include "storage/CounterRows.h"

#include <QStringList>

#include <stdexcept>

bool IsDeviceNumber(const QString &number)
{
    bool numeric = false;
    return !number.trimmed().isEmpty() && !(number.toULongLong(&numeric) == 0 && numeric);
}

QList<TCounterData> MetersNumbered(TCounterDB &db, const QString &number)
{
    QStringList kinds;
    for (const TMeterKindInfo &kind : MeterKinds())
        if (kind.pushFound)
            kinds << QString::number(kind.code);
    return LoadCounters(db, QStringLiteral(" where a.NUMBER=? AND a.TYPE IN (%1)").arg(kinds.join(u',')), {number});
}

TCounterData FindOrCreateMeter(TCounterDB &db, const QString &number, int newKind, bool *created)
{
    if (created)
        *created = false;
    if (const QList<TCounterData> found = MetersNumbered(db, number); !found.isEmpty())
        return found.first();
    InsertMeter(db, DefaultMeterName(), 0, number, newKind);
    if (created)
        *created = true;
    if (const QList<TCounterData> found = MetersNumbered(db, number); !found.isEmpty())
        return found.first();
    throw std::runtime_error("the new meter " + number.toStdString() + " cannot be read back");
}
