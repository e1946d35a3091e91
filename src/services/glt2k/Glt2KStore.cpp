#include "services/glt2k/Glt2KStore.h"

#include "core/TableKinds.h"
#include "services/glt2/Glt2FamilyStore.h"
#include "storage/CounterDB.h"

namespace {

// Current values, the daily and the hourly archive: a GLT-2K has no error records.
int TableKind(int kind)
{
    return kind == tkDays || kind == tkHours ? kind : tkReal;
}

void FixEnergyUnit(const TGLT2KRealRec &record, int kind, TCounterData &meter, std::uint8_t energyType,
                   TCounterDB &db)
{
    const std::uint8_t unit = EnergyUnitOf(energyType);
    if (meter.EType != 0 || unit == 0 || !record.DandT.isValid() || IsRecordStored(db, kind, meter.ID, record.DandT))
        return;
    db.UpdateIBQueryValues(QStringLiteral("UPDATE COUNTER SET COUNTER.ETYPE=? WHERE COUNTER.ID=?;"),
                           {int(unit), qlonglong(meter.ID)});
    meter.EType = unit;
}

} // namespace

bool StoreGlt2KRecord(const TGLT2KRealRec &record, int kind, TCounterData &meter, std::uint8_t energyType,
                      std::int64_t list, const TRazrbK &razrb, TCounterDB &db)
{
    kind = TableKind(kind);
    FixEnergyUnit(record, kind, meter, energyType, db);
    const TFamilyRecord stored{record.DandT, record.Number, record.Address, list, razrb,
                               [&record](int bit) { return ChannelValueK(record, bit); }};
    return StoreFamilyRecord(stored, kind, kGlt2KNumbering, meter, db);
}
