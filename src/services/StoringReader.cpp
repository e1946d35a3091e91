#include "services/StoringReader.h"

#include "core/LogThread.h"
#include "core/NumberText.h"
#include "protocols/glt2/Glt2.h"
#include "protocols/glt2v3/Glt2V3Device.h"
#include "services/glt2/Glt2Store.h"
#include "services/glt2v3/Glt2V3Store.h"
#include "storage/MeterLookups.h"

#include <exception>

namespace {

// Runs in the main thread. A failing store ends like a record that cannot
// be stored; its message goes to the log, and the next reading starts
// where this one ended.
template <typename TStore>
void StoreOrStop(TAbstructCounter &reader, const TStorePolicy &policy, const QString &number, const TStore &store)
{
    bool stored = false;
    try {
        if (policy.prepare && !policy.prepare(reader, number)) {
            reader.StopRead();
            return;
        }
        stored = store();
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
    if (stored)
        return;
    if (policy.stopReading)
        reader.StopRead();
    else
        reader.FStopLoop = true;
}

// A GLT-2 V3 tells its number in its configuration block.
QString Number(const TGlt2V3Device &reader) { return PadNumber10(reader.FConfigData.DeviceNumber()); }

std::unique_ptr<TAbstructCounter> NewGlt2(int transportCode, const PCounterData &meter, TCounterDB &db,
                                          const TStorePolicy &policy)
{
    auto reader = std::make_unique<TGlt2>(transportCode);
    TGlt2 *self = reader.get();
    self->SetAddDataCallBack([self, meter, &db, policy](const TGLT2RealRec &record, std::int64_t list,
                                                        std::uint16_t kind, const TRazrb &razrb) {
        StoreOrStop(*self, policy, record.Number.left(10), [&] { return StoreGlt2Record(record, kind, *meter, list, razrb, db); });
    });
    return reader;
}

std::unique_ptr<TAbstructCounter> NewGlt2V3(int transportCode, const PCounterData &meter, TCounterDB &db,
                                            const TStorePolicy &policy)
{
    auto reader = std::make_unique<TGlt2V3Device>(transportCode);
    TGlt2V3Device *self = reader.get();
    self->SetAddRealDataCallBack([self, meter, &db, policy](TGLT2V3xx *record) {
        StoreOrStop(*self, policy, Number(*self), [&] { return StoreGlt2V3Current(*record, *meter, db); });
    });
    self->SetAddLoopDataCallBack([self, meter, &db, policy](TGLT2V3xxLoop *entry, std::int32_t kind) {
        StoreOrStop(*self, policy, Number(*self), [&] { return StoreGlt2V3Archive(*entry, kind, *meter, db); });
    });
    return reader;
}

} // namespace

std::unique_ptr<TAbstructCounter> NewStoringReader(bool v3, int transportCode, const PCounterData &meter,
                                                   TCounterDB &db, TStorePolicy policy)
{
    std::unique_ptr<TAbstructCounter> reader =
        v3 ? NewGlt2V3(transportCode, meter, db, policy) : NewGlt2(transportCode, meter, db, policy);
    reader->FCData = meter;
    return reader;
}

void SetResumeDate(TAbstructCounter &reader, TCounterDB &db, std::int64_t meterId)
{
    const QDateTime resume = GetLastDate(db, meterId);
    if (auto *glt2 = dynamic_cast<TGlt2 *>(&reader))
        glt2->FLastDate = resume;
    else if (auto *v3 = dynamic_cast<TGlt2V3Device *>(&reader))
        v3->FLastDate = resume;
}
