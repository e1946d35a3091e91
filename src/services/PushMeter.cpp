#include "services/PushMeter.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "services/DeviceMeters.h"
#include "storage/BigData.h"

bool IdentifyPushMeter(const TDeviceIdentity &device, TReaderKind reader, TCounterData &meter, TCounterDB &db,
                       bool *created)
{
    if (!IsDeviceNumber(device.number))
        return false;
    TCounterData found = FindOrCreateMeter(db, device.number, PushCreatedKind(reader), created);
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
