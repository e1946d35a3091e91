#include "services/glt2/Glt2Store.h"

#include "services/glt2/Glt2FamilyStore.h"

bool StoreGlt2Record(const TGLT2RealRec &record, int kind, TCounterData &meter, std::int64_t list,
                     const TRazrb &razrb, TCounterDB &db)
{
    const TFamilyRecord stored{record.DandT, record.Number, record.Address, list, razrb,
                               [&record](int bit) { return ChannelValue(record, bit); }};
    return StoreFamilyRecord(stored, kind, kGlt2Numbering, meter, db);
}
