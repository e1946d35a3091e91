#include "services/IntervalReaders.h"

#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "protocols/Glt2.h"
#include "protocols/Glt2V3Device.h"
#include "services/Glt2Store.h"
#include "services/Glt2V3Store.h"
#include "storage/MeterLookups.h"

#include <exception>

namespace {

using TReaderFactory = std::unique_ptr<TAbstructCounter> (*)(const PCounterData &, TCounterDB &);

// A failing store ends the archive loop like a record that cannot be stored;
// its message goes to the log, and the next reading starts where this ended.
template <typename TStore>
void StoreOrStop(TAbstructCounter &reader, const TStore &store)
{
    try {
        if (!store())
            reader.FStopLoop = true;
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
        reader.FStopLoop = true;
    }
}

std::unique_ptr<TAbstructCounter> NewGlt2Reader(const PCounterData &meter, TCounterDB &db)
{
    auto reader = std::make_unique<TGlt2>(TransportCode(meter->LineType));
    TGlt2 *self = reader.get();
    self->SetAddDataCallBack([self, meter, &db](const TGLT2RealRec &record, std::int64_t list, std::uint16_t kind,
                                                const TRazrb &razrb) {
        StoreOrStop(*self, [&] { return StoreGlt2Record(record, kind, *meter, list, razrb, db); });
    });
    self->FLastDate = GetLastDate(db, meter->ID);
    return reader;
}

std::unique_ptr<TAbstructCounter> NewGlt2V3Reader(const PCounterData &meter, TCounterDB &db)
{
    auto reader = std::make_unique<TGlt2V3Device>(TransportCode(meter->LineType));
    TGlt2V3Device *self = reader.get();
    self->SetAddRealDataCallBack([self, meter, &db](TGLT2V3xx *record) {
        StoreOrStop(*self, [&] { return StoreGlt2V3Current(*record, *meter, db); });
    });
    self->SetAddLoopDataCallBack([self, meter, &db](TGLT2V3xxLoop *record, std::int32_t kind) {
        StoreOrStop(*self, [&] { return StoreGlt2V3Archive(*record, kind, *meter, db); });
    });
    self->FLastDate = GetLastDate(db, meter->ID);
    return reader;
}

struct TReaderKind {
    int kind;
    TReaderFactory create;
};

// Kinds 7 and 8 speak the GLT-2 V3 protocol; every other kind is read as a
// GLT-2.
constexpr TReaderKind kReaders[] = {
    {mkGLT2v2, &NewGlt2V3Reader},
    {mkZMV1v2, &NewGlt2V3Reader},
};

} // namespace

std::unique_ptr<TAbstructCounter> NewIntervalReader(const PCounterData &meter, TCounterDB &db)
{
    for (const TReaderKind &entry : kReaders)
        if (entry.kind == meter->ctype)
            return entry.create(meter, db);
    return NewGlt2Reader(meter, db);
}
