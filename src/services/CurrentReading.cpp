#include "services/CurrentReading.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "storage/CounterDB.h"

namespace {

// The device's number and address become the meter's.
void TakeNumber(const QString &number, std::uint8_t address, TCounterData &meter, TCounterDB &db)
{
    meter.number = number.left(10);
    meter.address = address;
    db.UpdateIBQueryValues(QStringLiteral("UPDATE COUNTER SET COUNTER.NUMBER=?, COUNTER.ADDRESS=? WHERE COUNTER.ID=?;"),
                           {meter.number, int(meter.address), qlonglong(meter.ID)});
    Log().Add(Tr("cwUnitDef", QStringLiteral("Определение адреса и номера прибора:"))
              + Tr("cwAddress", QStringLiteral(" адрес")) + QStringLiteral(" = [%1], ").arg(meter.address)
              + Tr("cwNumber", QStringLiteral("номер")) + QStringLiteral(" = [%1].").arg(meter.number));
}

} // namespace

void NoteCurrentReading(const QString &number, std::uint8_t address, TCounterData &meter, TCounterDB &db)
{
    // Whole seconds, as the time of a reading has always been stored.
    QDateTime now = WallTimeNow();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    db.UpdateIBQueryValues(QStringLiteral("UPDATE COUNTER SET COUNTER.LASTREAD=? WHERE COUNTER.ID=?"),
                           {now, qlonglong(meter.ID)});
    meter.LastRead = now;
    bool numeric = false;
    const qlonglong stored = meter.number.toLongLong(&numeric);
    if (numeric && stored == 0) {
        TakeNumber(number, address, meter, db);
    } else if (meter.number != number) {
        Log().Add(Tr("cwUnitNumber", QStringLiteral("Номер прибора")) + QStringLiteral(" [") + number
                  + QStringLiteral("] ") + Tr("cwElseNumber", QStringLiteral("не совпадает с номером в Базе Данных"))
                  + QStringLiteral(" [") + meter.number + QStringLiteral("]."));
        TakeNumber(number, address, meter, db);
    }
}
