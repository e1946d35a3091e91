// libFuzzer target over every decoder entry point of the M-Bus codec. Each
// input is tried as received bytes (Parse) and, since random bytes rarely
// carry a right checksum, also directly as user data for the splitters.

#include "mbus/MBus.h"
#include "mbus/MBusScan.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Both layouts must consume the same bytes, so they must agree on the
// result and the records found; every value must render.
void SplitBoth(const TMBus &mbus)
{
    static auto standard = std::make_unique<TDataVariable>();
    static auto carrier = std::make_unique<TDataVariable>();
    const int result = mbus.DataVariableParseAlternative(*standard);
    Check(mbus.DataVariableParse(*carrier) == result);
    Check(carrier->nrecords == standard->nrecords);
    Check(carrier->mfg_data_len == standard->mfg_data_len);
    for (int i = 0; i < standard->nrecords; ++i) {
        Check(standard->rec[i].data_len == carrier->rec[i].data_len);
        Check(TMBus::DataRecordValue(standard->rec[i]).View() == TMBus::DataRecordValue(carrier->rec[i]).View());
    }
}

// A frame that parsed packs into a frame that parses again.
void Repack(TMBus &mbus)
{
    std::uint8_t buffer[261];
    const int written = mbus.FramePack(buffer, sizeof buffer);
    Check(written > 0);
    TMBus again(mfLong);
    Check(again.Parse(buffer, written) == prComplete);
    Check(again.FFrame.typef == mbus.FFrame.typef);
    Check(again.FFrame.dl == mbus.FFrame.dl);
    Check(std::memcmp(again.FFrame.UD, mbus.FFrame.UD, mbus.FFrame.dl) == 0);
}

} // namespace

// Every frame the scanner finds lies inside the bytes and parses as whole.
void ScanAll(std::span<const std::uint8_t> bytes)
{
    for (bool final : {false, true}) {
        for (int from = 0; from < int(bytes.size());) {
            const TScanResult found = ScanMBusFrame(bytes, from, final);
            Check(found.start >= from && found.start + found.size <= int(bytes.size()));
            if (found.outcome != TScanOutcome::Frame)
                break;
            TMBus frame(mfLong);
            Check(frame.Parse(bytes.data() + found.start, found.size) == prComplete);
            from = found.start + found.size;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const int length = size > 1024 ? 1024 : static_cast<int>(size);

    TMBus frame(mfLong);
    const int result = frame.Parse(data, length);
    if (result == prComplete) {
        SplitBoth(frame);
        Repack(frame);
    }

    TMBus userData(mfLong);
    userData.SetAnyBytes(data, length);
    SplitBoth(userData);

    TMBus::DataBcdDecode(data, length < 8 ? length : 8);
    ScanAll(std::span(data, std::size_t(length)));
    return 0;
}
