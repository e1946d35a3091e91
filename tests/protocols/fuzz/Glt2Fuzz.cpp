// libFuzzer target of the GLT-2 decoder: each input is taken as the user data
// of an answer, split as a reading splits it and decoded. A decode either
// gives a record whose mask names only fields it filled, or refuses with
// EGlt2Decode; nothing else may happen.

#include "protocols/glt2/Glt2Decode.h"

#include "mbus/MBus.h"

#include <cstring>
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
    TRazrb types{};
    try {
        const TGLT2RealRec record = DecodeGlt2(*split, 1, list, types);
        Check((list & ~(FieldBit(49) - 1)) == 0);
        Check(((list & FieldBit(0)) != 0) || record.DandT.isNull());
        Check(record.Number.size() == 10);
        for (int bit = 1; bit < 49; ++bit)
            if (!(list & FieldBit(bit)))
                Check(ChannelValue(record, bit) == 0);
    } catch (const EGlt2Decode &) {
    }
    if (size >= 4) {
        std::uint32_t value;
        std::memcpy(&value, bytes, 4);
        try {
            const QDateTime date = TypeFDate(value);
            Check(date.isNull() == (value == 0));
        } catch (const EGlt2Decode &) {
        }
    }
    return 0;
}
