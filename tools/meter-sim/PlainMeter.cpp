// A plain M-Bus heat meter: every REQ_UD2 gets one variable-data telegram of
// the length asked for, its counters rising with each answer.

#include "MeterModel.h"
#include "SimOptions.h"
#include "Telegram.h"

#include <algorithm>

namespace {

class TPlainMeter : public TMeterModel {
public:
    explicit TPlainMeter(const TSimOptions &options)
        : FAddress(std::uint8_t(options.address)), FSize(options.telegramSize)
    {
        FIdentity.serial = options.serial.value_or(10203040) + options.serialOffset;
        FIdentity.manufacturer = ManufacturerCode("NVR");
        FIdentity.version = 0x01;
        FIdentity.medium = 0x04;   // heat
    }

    std::uint16_t ModelCode() const override { return 0x0100; }
    void Select(std::uint8_t) override {}

    TModelAnswer Answer(bool) override
    {
        ++FCount;
        TTelegram telegram(FIdentity, std::uint8_t(FCount));
        const int room = FSize - 9;   // the frame around the user data
        // Records while they fit, in this order, then idle fillers.
        const auto add = [&](auto write, int size) {
            if (telegram.UserDataSize() + size <= room)
                write();
        };
        add([&] { telegram.Integer(4, 0, {0x06}, 123456 + FCount); }, 6);        // energy, kWh
        add([&] { telegram.Integer(4, 0, {0x13}, 4567890 + 10 * FCount); }, 6);  // volume, l
        add([&] { telegram.Integer(2, 0, {0x59}, 6950); }, 4);                   // flow temperature, 0.01 °C
        add([&] { telegram.Integer(2, 0, {0x5D}, 4210); }, 4);                   // return temperature
        add([&] { telegram.Real(0, {0x2E}, 12.5f); }, 6);                        // power, kW
        add([&] { telegram.Real(0, {0x3E}, 0.75f); }, 6);                        // flow, m³/h
        add([&] { telegram.Integer(2, 0, {0xFD, 0x17}, 0); }, 5);                // error flags
        const std::vector<std::uint8_t> filler(std::size_t(std::max(0, room - telegram.UserDataSize())), kIdleFiller);
        telegram.Raw(filler);
        return {telegram.Frame(FAddress), "RSP_UD, " + std::to_string(FSize) + " bytes"};
    }

    void Dump(std::FILE *) const override {}

private:
    std::uint8_t FAddress;
    int FSize;
    TDeviceIdentity FIdentity;
    int FCount = 0;
};

} // namespace

std::unique_ptr<TMeterModel> MakePlainMeter(const TSimOptions &options)
{
    return std::make_unique<TPlainMeter>(options);
}
