// A GLT-2 V3 reader whose records go through the GLT-2 V3 storing steps.
#include "core/NumberText.h"
#include "protocols/glt2v3/Glt2V3Device.h"
#include "services/glt2v3/Glt2V3Store.h"
#include "services/ReadingContext.h"

std::unique_ptr<TAbstructCounter> NewGlt2V3Reader(TTransport transport, const PReadingContext &context)
{
    auto reader = std::make_unique<TGlt2V3Device>(transport);
    TGlt2V3Device *self = reader.get();
    // A GLT-2 V3 tells its number in its configuration block.
    const auto device = [self] {
        return TDeviceIdentity{PadNumber10(self->FConfigData.DeviceNumber()), self->ConfigBlock()};
    };
    self->SetAddRealDataCallBack(
        [self, context, device](TGLT2V3xx *record) {
            StoreStep(*self, *context, tkReal, device, [&] {
                // The configuration names the device: it is kept by every
                // reading, with a view or in the background.
                if (const std::optional<TGLT3Config> config = Glt3ConfigOf(self->ConfigBlock()))
                    SaveGlt2V3Config(*config, *context->meter, context->db);
                return StoreGlt2V3Current(*record, *context->meter, context->db);
            });
        },
        context->hooks.receiver);
    self->SetAddLoopDataCallBack(
        [self, context, device](TGLT2V3xxLoop *entry, std::int32_t kind) {
            StoreStep(*self, *context, kind, device,
                      [&] { return StoreGlt2V3Archive(*entry, kind, *context->meter, context->db); });
        },
        context->hooks.receiver);
    return reader;
}
