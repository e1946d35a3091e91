// libFuzzer target of the GLT-2K decoder: each input is taken as the user
// data of an answer, split as a reading splits it and decoded. A decode
// either gives a record whose mask names only GLT-2K fields it filled, or
// refuses with EGlt2Decode; nothing else may happen.

#include "protocols/glt2k/Glt2KDecode.h"

#include "mbus/MBus.h"

#include <memory>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    static auto split = std::make_unique<TDataVariable>();
    TMBus answer(mfLong);
    answer.SetAnyBytes(bytes, int(size));
    if (answer.DataVariableParse(*split) != spComplete)
        return 0;
    std::int64_t list = 0;
    TRazrbK types{};
    try {
        const TGLT2KRealRec record = DecodeGlt2K(*split, 1, list, types);
        Check((list & ~(FieldBit(kGlt2KChannels) - 1)) == 0);
        Check(((list & FieldBit(0)) != 0) || record.DandT.isNull());
        Check(record.Number.size() == 10);
        for (int bit = 1; bit < kGlt2KChannels; ++bit)
            if (!(list & FieldBit(bit)))
                Check(ChannelValueK(record, bit) == 0);
        Check(!(list & FieldBit(35)) && record.TSUM == 0);   // never delivered
    } catch (const EGlt2Decode &) {
    }
    return 0;
}
