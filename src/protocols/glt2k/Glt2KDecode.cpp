#include "protocols/glt2k/Glt2KDecode.h"

namespace {

using S = TFieldSelector;
using V = TFieldValue;

// The fields of the GLT-2K numbering: the GLT-2's without E4 and the
// pressures; its outdoor temperature comes with any DIF. Temperatures are
// read signed, as the GLT-2's are: a calculator sends a frost as a 16-bit
// two's complement.
constexpr TFieldRow kFields[] = {
    {{0x6D}, 1, S::None, 0, {0}, 1, V::DayDate},                                                // date and time
    {{0x05, 0x06, 0x07, 0x0D, 0x0E, 0x0F, 0xFB}, 7, S::Channel, 1, {1, 2, 3}, 3, V::Number},       // energy
    {{0x13, 0x14, 0x15, 0x16, 0x1B, 0x1C, 0x1D, 0x1E}, 8, S::Channel, 1, {4, 5, 6, 7, 8, 9}, 6, V::Number},   // volume, mass
    {{0x2E}, 1, S::Channel, 1, {10, 11, 12}, 3, V::Number},                                     // power
    {{0x3E, 0x56}, 2, S::Channel, 1, {13, 14, 15, 16, 17}, 5, V::Number},                       // volume, mass flow
    {{0x59}, 1, S::Dif02, 0, {18, 20}, 2, V::Temperature},                                      // flow temperature
    {{0x5D}, 1, S::Dif02, 0, {19, 21}, 2, V::Temperature},                                      // return temperature
    {{0x65}, 1, S::None, 0, {22}, 1, V::Temperature},                                           // external temperature
    {{0xFD}, 1, S::Channel, 1, {28, 29, 30}, 3, V::Integer},                                    // error words
    {{0x20}, 1, S::None, 0, {31}, 1, V::Integer},                                               // on time
    {{0x24}, 1, S::Channel, 1, {32, 33, 34}, 3, V::Integer},                                    // operating time
    {{0x74}, 1, S::Channel, 2, {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47}, 12, V::Integer},   // time counters
};

} // namespace

int Glt2KFieldBit(const TDataRecord &record)
{
    return FieldBitOf(record, kFields);
}

TGLT2KRealRec DecodeGlt2K(const TDataVariable &answer, std::uint8_t address, std::int64_t &listP, TRazrbK &types)
{
    TGLT2KRealRec record;
    record.Address = address;
    record.Number = DeviceNumber(answer);
    record.DandT = DecodeFields(
        answer, kFields, listP, types, [&record](int bit, double value) { SetChannelValueK(record, bit, value); },
        &Glt2KFieldName);
    return record;
}
