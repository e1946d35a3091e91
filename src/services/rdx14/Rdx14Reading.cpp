// An RDX-14 reader whose readings and settings go through the RDX-14
// storing steps.
#include "protocols/rdx14/Rdx14.h"
#include "services/ReadingContext.h"
#include "services/rdx14/Rdx14Store.h"

#include "core/LogThread.h"

std::unique_ptr<TAbstructCounter> NewRdx14Reader(TTransport transport, const PReadingContext &context)
{
    auto reader = std::make_unique<TRDX14>(transport);
    TRDX14 *self = reader.get();
    const auto device = [self](const QString &number) { return TDeviceIdentity{number.left(10), self->ConfigBlock()}; };
    self->SetAddDataCallBack(
        [self, context, device](const TRDX14Rec &record, std::int64_t list, std::uint16_t kind,
                                const TRdx14Codes &codes) {
            StoreStep(*self, *context, kind, [&] { return device(record.Number); },
                      [&] { return StoreRdx14Record(record, kind, *context->meter, list, codes, context->db); });
        },
        context->hooks.receiver);
    // The settings are kept as soon as they are read: a write cut short
    // leaves the block the controller last answered with.
    self->SetAddConfigDataCallback(
        [context](const TRDX14ConfigData &config) {
            if (context->meter->ID == 0)
                return;
            try {
                StoreRdx14Settings(config, *context->meter, context->db);
            } catch (const std::exception &e) {
                Log().Add(QString::fromUtf8(e.what()));
            }
        },
        context->hooks.receiver);
    return reader;
}
