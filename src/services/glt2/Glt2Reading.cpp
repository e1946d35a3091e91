// A GLT-2 reader whose records go through the GLT-2 storing step.
#include "protocols/glt2/Glt2.h"
#include "services/glt2/Glt2Store.h"
#include "services/ReadingContext.h"

std::unique_ptr<TAbstructCounter> NewGlt2Reader(TTransport transport, const PReadingContext &context)
{
    auto reader = std::make_unique<TGlt2>(transport);
    TGlt2 *self = reader.get();
    self->SetAddDataCallBack(
        [self, context](const TGLT2RealRec &record, std::int64_t list, std::uint16_t kind, const TRazrb &razrb) {
            StoreStep(
                *self, *context, kind, [&] { return TDeviceIdentity{record.Number.left(10), self->ConfigBlock()}; },
                [&] { return StoreGlt2Record(record, kind, *context->meter, list, razrb, context->db); });
        },
        context->hooks.receiver);
    return reader;
}
