// A GLT-2K reader whose records go through the GLT-2K storing step.
#include "protocols/glt2k/Glt2K.h"
#include "services/glt2k/Glt2KStore.h"
#include "services/ReadingContext.h"

std::unique_ptr<TAbstructCounter> NewGlt2KReader(TTransport transport, const PReadingContext &context)
{
    auto reader = std::make_unique<TGlt2K>(transport);
    TGlt2K *self = reader.get();
    self->SetAddDataCallBack(
        [self, context](const TGLT2KRealRec &record, std::int64_t list, std::uint16_t kind, const TRazrbK &razrb,
                        std::uint8_t energyType) {
            StoreStep(
                *self, *context, kind, [&] { return TDeviceIdentity{record.Number.left(10), {}}; },
                [&] {
                    return StoreGlt2KRecord(record, kind, *context->meter, energyType, list, razrb, context->db);
                });
        },
        context->hooks.receiver);
    return reader;
}
