#include "protocols/glt2/Glt2Decode.h"

namespace {

using S = TFieldSelector;
using V = TFieldValue;

// The fields of the GLT-2 numbering (storage/glt2/Glt2Tables.h).
constexpr TFieldRow kFields[] = {
    {{0x6D}, 1, S::None, 0, {0}, 1, V::Date},                                                   // date and time
    {{0x05, 0x06, 0x07, 0x0D, 0x0E, 0x0F, 0xFB}, 7, S::Channel, 1, {1, 2, 3, 4}, 4, V::Number},     // energy
    {{0x13, 0x14, 0x15, 0x16, 0x1B, 0x1C, 0x1D, 0x1E}, 8, S::Channel, 1, {5, 6, 7, 8, 9, 10}, 6, V::Number},   // volume, mass
    {{0x2E}, 1, S::Channel, 1, {11, 12, 13}, 3, V::Number},                                     // power
    {{0x3E, 0x56}, 2, S::Channel, 1, {14, 15, 16, 17, 18}, 5, V::Number},                       // volume, mass flow
    {{0x59}, 1, S::Dif02, 0, {19, 21}, 2, V::Temperature},                                      // flow temperature
    {{0x5D}, 1, S::Dif02, 0, {20, 22}, 2, V::Temperature},                                      // return temperature
    {{0x65}, 1, S::Dif02, 0, {23, -1}, 2, V::Temperature},                                      // external temperature
    {{0x68}, 1, S::Channel, 1, {24, 25, 26, 27, 28}, 5, V::Number},                             // pressure
    {{0xFD}, 1, S::Channel, 1, {29, 30, 31}, 3, V::Integer},                                    // error words
    {{0x20}, 1, S::None, 0, {32}, 1, V::Integer},                                               // on time
    {{0x24}, 1, S::Channel, 1, {33, 34, 35}, 3, V::Integer},                                    // operating time
    {{0x74}, 1, S::Channel, 2, {37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48}, 12, V::Integer},   // time counters
};

} // namespace

int Glt2FieldBit(const TDataRecord &record)
{
    return FieldBitOf(record, kFields);
}

TGLT2RealRec DecodeGlt2(const TDataVariable &answer, std::uint8_t address, std::int64_t &listP, TRazrb &types)
{
    TGLT2RealRec record;
    record.Address = address;
    record.Number = DeviceNumber(answer);
    record.DandT = DecodeFields(
        answer, kFields, listP, types, [&record](int bit, double value) { SetChannelValue(record, bit, value); },
        &Glt2FieldName);
    return record;
}
