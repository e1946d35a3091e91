#include "services/PushMeter.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "storage/BigData.h"
#include "storage/CounterRows.h"

#include <optional>
#include <stdexcept>

namespace {

std::optional<TCounterData> FindByNumber(TCounterDB &db, const QString &number)
{
    QStringList kinds;
    for (const TMeterKindInfo &kind : MeterKinds())
        if (kind.pushFound)
            kinds << QString::number(kind.code);
    const QList<TCounterData> rows =
        LoadCounters(db, QStringLiteral(" where a.NUMBER=? AND a.TYPE IN (%1)").arg(kinds.join(u',')), {number});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

TCounterData FindOrCreate(TCounterDB &db, const QString &number, int newKind)
{
    if (std::optional<TCounterData> found = FindByNumber(db, number))
        return *found;
    InsertMeter(db, DefaultMeterName(), 0, number, newKind);
    if (std::optional<TCounterData> created = FindByNumber(db, number))
        return *created;
    throw std::runtime_error("the new meter " + number.toStdString() + " cannot be read back");
}

} // namespace

bool IdentifyPushMeter(const TDeviceIdentity &device, TReaderKind reader, TCounterData &meter, TCounterDB &db)
{
    // A device whose configuration did not come tells 0: no meter is that.
    bool numeric = false;
    if (device.number.trimmed().isEmpty() || (device.number.toULongLong(&numeric) == 0 && numeric))
        return false;
    TCounterData found = FindOrCreate(db, device.number, PushCreatedKind(reader));
    if (MeterKind(found.ctype).reader != reader) {
        // Its records are numbered otherwise (a GLT-2K): read this way they
        // would be stored under the wrong channels.
        Log().Add(Tr("cwPushOtherReader", QStringLiteral("Прибор [%1] (%2) не читается через адаптер: "
                                                         "его читает только своя вкладка и чтение по расписанию."))
                      .arg(device.number, ModelName(found.ctype)));
        return false;
    }
    found.address = meter.address;
    found.LineType = meter.LineType;
    meter = found;
    StoreConfigBlock(db, meter, reader, device.config);
    Log().Add(Tr("cwReadNewCalcReader", QStringLiteral("Старт обработки прибора [")) + device.number + u']');
    return true;
}
