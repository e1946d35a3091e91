// Value text of split records and BCD decoding.

#include "TestVectors.h"

#include "mbus/MBus.h"

#include <locale>

namespace {

struct TValueCase {
    std::uint8_t dif;
    const char *data;
    const char *text;
    std::uint8_t lvar = 0;
};

void PrintTo(const TValueCase &c, std::ostream *os)
{
    *os << "DIF " << Hex(&c.dif, 1) << " data " << c.data;
}

const TValueCase kValueCases[] = {
    {0x00, "", "0"},
    {0x01, "FF", "255"},
    // 1- to 3-byte integers stay unsigned: the temperature decoders turn
    // 61536 back into -4000 themselves.
    {0x02, "60F0", "61536"},
    {0x03, "FFFFFF", "16777215"},
    {0x04, "78563412", "305419896"},
    {0x04, "FFFFFFFF", "-1"},
    {0x44, "01000000", "1"}, // storage number bits do not change the coding
    {0x05, "0000C03F", "1.5"},
    {0x05, "CDCCCC3D", "0.1"},
    {0x05, "000020C0", "-2.5"},
    {0x05, "38B49649", "1234567"},
    {0x05, "ACC52737", "0.00001"},
    {0x05, "EC78AD60", "1e+20"},
    {0x06, "FC036D002D00", "193280672764"},
    {0x06, "FFFFFFFFFFFF", "-1"},
    {0x07, "0100000000000080", "-9223372036854775807"},
    {0x08, "", "0"},
    {0x09, "12", "12"},
    {0x0A, "3412", "1234"},
    {0x0B, "563412", "123456"},
    {0x0C, "78563412", "12345678"},
    // EN 13757-3: an F as the most significant BCD digit is a minus sign.
    {0x0A, "34F2", "-234"},
    {0x0C, "785634F2", "-2345678"},
    {0x0C, "000000F0", "-0"},
    {0x0E, "563412907856", "567890123456"},
    {0x0D, "414243", "CBA", 0x03},       // text travels last character first
    {0x0D, "", "", 0x00},
    {0x0D, "3412", "1234", 0xC2},         // positive BCD
    {0x0D, "3412", "-1234", 0xD2},        // negative BCD
    {0x0D, "0102", "0", 0xE2},            // binary
    {0x0F, "", "0"},
};

// Digits above 9 (but the sign) make no number: the value is left without
// text rather than read as a plausible figure.
const TValueCase kNoNumberCases[] = {
    {0x0C, "FFFFFFFF", ""},   // 1 666 666 665 if read as digits
    {0x0A, "1F00", ""},
    {0x09, "A0", ""},
    {0x0E, "56341290785F", ""},   // F in the least significant byte is no sign
    {0x0D, "3A12", "", 0xC2},     // variable-length BCD carries its sign in LVAR
    {0x0D, "34F2", "", 0xD2},
};

TDataRecord Record(const TValueCase &c)
{
    TDataRecord record;
    record.drh.dib.dif = c.dif;
    record.lvar = c.lvar;
    const auto data = Bytes(c.data);
    std::copy(data.begin(), data.end(), record.data);
    record.data_len = static_cast<std::int32_t>(data.size());
    return record;
}

std::string ValueCaseName(const ::testing::TestParamInfo<TValueCase> &info)
{
    return CaseName("dif_" + Hex(&info.param.dif, 1) + "_" + info.param.data + "_" + Hex(&info.param.lvar, 1));
}

class RecordValue : public ::testing::TestWithParam<TValueCase> {};

TEST_P(RecordValue, RendersTheRawNumber)
{
    const TValueCase &c = GetParam();
    const TValueText text = TMBus::DataRecordValue(Record(c));
    EXPECT_TRUE(text.valid);
    EXPECT_EQ(text.View(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Codings, RecordValue, ::testing::ValuesIn(kValueCases),
                         ValueCaseName);

class NoNumber : public ::testing::TestWithParam<TValueCase> {};

TEST_P(NoNumber, InvalidBcdDigitsGiveNoValue)
{
    const TValueText text = TMBus::DataRecordValue(Record(GetParam()));
    EXPECT_FALSE(text.valid);
    EXPECT_EQ(text.View(), "");
}

INSTANTIATE_TEST_SUITE_P(Bcd, NoNumber, ::testing::ValuesIn(kNoNumberCases),
                         ValueCaseName);

// The protocols convert the text back with "." as separator; a locale with a
// decimal comma must not leak into it.
TEST(RecordValue, RealIgnoresTheLocale)
{
    struct TDecimalComma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new TDecimalComma));
    const std::string text(TMBus::DataRecordValue(Record({0x05, "0000C03F", ""})).View());
    std::locale::global(previous);
    EXPECT_EQ(text, "1.5");
}

TEST(BcdDecode, ReadsLeastSignificantByteFirst)
{
    EXPECT_EQ(TMBus::DataBcdDecode(Bytes("78563412").data(), 4), 12345678);
    EXPECT_EQ(TMBus::DataBcdDecode(Bytes("3412").data(), 2), 1234);
    EXPECT_EQ(TMBus::DataBcdDecode(Bytes("FF").data(), 1), 165);
    EXPECT_EQ(TMBus::DataBcdDecode(Bytes("12").data(), 0), 0);
}

} // namespace
