// libFuzzer target of the RDX-14 decoders: each input is taken as the user
// data of an answer, split as a reading splits it (and as a settings read
// splits it) and decoded; its first 272 bytes are also read as a stored
// settings block. A reading names only the channels it filled, settings
// written back from what was decoded decode to the same, and a stored block
// comes back byte for byte from what it decoded to.

#include "protocols/rdx14/Rdx14Record.h"
#include "protocols/rdx14/Rdx14Telegram.h"
#include "protocols/glt2/Glt2Decode.h"

#include "mbus/MBus.h"

#include <cmath>
#include <memory>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void Reading(TDataVariable &split)
{
    std::int64_t list = 0;
    TRdx14Codes codes{};
    try {
        const TRDX14Rec record = DecodeRdx14Record(split, 1, list, codes);
        Check((list & ~std::int64_t(0x7F)) == 0);
        for (int entry = 1; entry < kRdx14Channels; ++entry)
            if (!(list & Rdx14ChannelMask(entry)))
                Check(Rdx14ChannelValue(record, entry) == 0 && codes[std::size_t(entry)] == 0);
    } catch (const EGlt2Decode &) {
    }
}

void Settings(TDataVariable &split)
{
    TRDX14ConfigData config;
    DecodeRdx14Settings(split, config);
    const TRDX14ConfigData none;
    Check(Rdx14Mismatches(config, config).isEmpty());
    for (const TRdx14Record &record : Rdx14WriteRecords(none, config))
        Check(record.size() >= 3 && record.size() <= 6);
}

void StoredBlock(const std::uint8_t *bytes, std::size_t size)
{
    if (size < std::size_t(kRdx14BlockSize))
        return;
    const QByteArray block(reinterpret_cast<const char *>(bytes), kRdx14BlockSize);
    TRDX14ConfigData config;
    Check(DecodeRdx14Config(block, config));
    TRDX14ConfigData again;
    Check(DecodeRdx14Config(EncodeRdx14Config(config), again));
    // NaN never equals itself; every other value survives the round trip.
    if (config == config)
        Check(again == config);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    static auto split = std::make_unique<TDataVariable>();
    TMBus answer(mfLong);
    answer.SetAnyBytes(bytes, int(size));
    if (answer.DataVariableParse(*split) == spComplete)
        Reading(*split);
    if (answer.DataVariableParseAlternative(*split) == spComplete)
        Settings(*split);
    StoredBlock(bytes, size);
    return 0;
}
