#include "protocols/glt2/Glt2Decode.h"

#include "core/DateText.h"

#include "SplitTelegram.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TGLT2RealRec Decode(std::string_view recordsHex, std::int64_t &list, TRazrb &types)
{
    const auto split = SplitRecords(recordsHex);
    if (!split)
        throw std::invalid_argument("bad test telegram");
    return DecodeGlt2(*split, 9, list, types);
}

TEST(Glt2Channels, TheUnitBitsOfTheDifExtensionsNameTheChannel)
{
    struct TCase {
        const char *dib;   // DIF and DIFEs of a 32-bit energy record
        int channel;
    };
    const TCase cases[] = {
        {"04", 1},          {"84 40", 2},          {"84 00", 2},          {"84 80 40", 3},
        {"84 C0 40", 4},    {"84 80 80 40", 5},    {"84 C0 80 40", 6},    {"84 80 C0 40", 7},
        {"84 C0 C0 40", 8}, {"84 80 80 80 40", 9}, {"84 C0 80 80 40", 10}, {"84 80 C0 80 40", 11},
        {"84 C0 C0 80 40", 12}, {"84 80 80 C0 40", 13},
        {"84 90 40", 0},    // DIFE 1 neither 80 nor C0
        {"84 80 C0 C0 40", 0},
        {"84 80 80 80 80 40", 0},
    };
    for (const TCase &c : cases) {
        const auto split = SplitRecords(std::string(c.dib) + " 06 01020304");
        ASSERT_TRUE(split) << c.dib;
        ASSERT_EQ(split->nrecords, 1);
        EXPECT_EQ(Glt2Channel(split->rec[0]), c.channel) << c.dib;
    }
}

TEST(Glt2Fields, VifAndChannelSelectTheField)
{
    struct TCase {
        const char *record;
        int bit;   // -1: skipped
        double value;
    };
    const TCase cases[] = {
        {"04 07 40E20100", 1, 123456},          // energy, channel 1
        {"84 40 07 01000000", 2, 1},
        {"84 80 40 0E 02000000", 3, 2},
        {"84 C0 40 FB 00 03000000", 4, 3},      // VIF FB with its extension
        {"84 80 80 40 05 04000000", -1, 0},     // energy has no channel 5
        {"0C 06 78563412", 1, 12345678},        // BCD
        {"04 13 05000000", 5, 5},
        {"84 80 40 1B 06000000", 7, 6},         // SUBV2
        {"84 80 80 40 1C 07000000", 9, 7},      // V4, mass
        {"84 C0 80 40 16 08000000", 10, 8},     // V5
        {"84 80 C0 40 14 09000000", -1, 0},
        {"05 2E 0000C842", 11, 100},            // power, 32-bit real
        {"85 80 40 2E 0000C03F", 13, 1.5},
        {"05 3E 0000803F", 14, 1},
        {"85 80 80 40 56 00002040", 18, 2.5},   // Q5, mass flow
        {"02 59 1027", 19, 100 * 100},          // T1: DIF 02
        {"82 40 59 A00F", 21, 4000},            // T3: any other DIF
        {"03 59 A00F00", 21, 4000},
        {"02 5D 3C0F", 20, 3900},
        {"82 40 5D 3C0F", 22, 3900},
        {"02 65 F401", 23, 500},                // T5 only with DIF 02
        {"82 40 65 F401", -1, 0},
        {"02 68 7017", 24, 6000},
        {"82 80 80 40 68 C409", 28, 2500},      // pp5
        {"02 FD 17 0400", 29, 4},               // error words
        {"82 80 40 FD 17 0001", 31, 256},
        {"04 20 10270000", 32, 10000},          // on time
        {"84 80 40 24 0A000000", 35, 10},       // T2run
        {"04 74 01000000", -1, 0},              // 74 starts at channel 2
        {"84 40 74 3C000000", 37, 60},          // TSUM1
        {"82 C0 40 74 0200", 39, 2},            // TQMAX1
        {"84 80 80 C0 40 74 1E000000", 48, 30}, // T34MIN, channel 13
        {"04 00 01000000", -1, 0},              // VIF 0
        {"04 3B 01000000", -1, 0},              // a VIF the table does not know
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.record);
        std::int64_t list = 0;
        TRazrb types{};
        const TGLT2RealRec r = Decode(c.record, list, types);
        const auto split = SplitRecords(c.record);
        ASSERT_TRUE(split);
        EXPECT_EQ(Glt2FieldBit(split->rec[0]), c.bit);
        if (c.bit < 0) {
            EXPECT_EQ(list, 0);
            continue;
        }
        EXPECT_EQ(list, FieldBit(c.bit));
        EXPECT_EQ(types[std::size_t(c.bit)], split->rec[0].drh.vib.vif);
        EXPECT_DOUBLE_EQ(ChannelValue(r, c.bit), c.value);
    }
}

TEST(Glt2Fields, TemperaturesAreSignedNumbers)
{
    struct TCase {
        const char *record;
        double value;
    };
    const TCase cases[] = {
        {"02 59 60F0", -4000},   // the missing sensor's -40.00 °C
        {"02 65 0CFE", -500},    // an outdoor -5.00 °C
        {"02 5D FF7F", 32767},
        {"01 59 F6", -10},
        {"04 59 60F0FFFF", -4000},
        {"05 59 000020C1", -10},
    };
    for (const TCase &c : cases) {
        std::int64_t list = 0;
        TRazrb types{};
        const TGLT2RealRec r = Decode(c.record, list, types);
        EXPECT_DOUBLE_EQ(r.T1 + r.T2 + r.T3 + r.T4 + r.T5, c.value) << c.record;
    }
}

TEST(Glt2Fields, IntegerFieldsTakeOnlyIntegers)
{
    std::int64_t list = 0;
    TRazrb types{};
    EXPECT_THROW(Decode("05 FD 17 0000C03F", list, types), EGlt2Decode) << "1.5 in an error word";
    EXPECT_THROW(Decode("86 40 74 000000000100", list, types), EGlt2Decode) << "beyond 32 bits";
    const TGLT2RealRec r = Decode("02 FD 17 FFFF 84 40 74 FFFFFFFF", list, types);
    EXPECT_EQ(r.Error1, 65535);
    EXPECT_EQ(r.TSUM1, -1);
}

TEST(Glt2Record, AnAnswerBecomesOneRecord)
{
    std::int64_t list = 0;
    TRazrb types{};
    types[30] = 0xAB;   // not cleared between records
    const TGLT2RealRec r = Decode("04 6D 17 0E 1C 32   04 07 40E20100   02 59 1027", list, types);
    EXPECT_EQ(r.DandT, WallTime(QDate(2024, 2, 28), QTime(14, 23)));
    EXPECT_EQ(r.Number, QStringLiteral("0012345678"));
    EXPECT_EQ(r.Address, 9);
    EXPECT_EQ(list, FieldBit(0) | FieldBit(1) | FieldBit(19));
    EXPECT_EQ(types[0], 0x6D);
    EXPECT_EQ(types[1], 0x07);
    EXPECT_EQ(types[19], 0x59);
    EXPECT_EQ(types[30], 0xAB);
    EXPECT_EQ(r.E2, 0);

    const auto split = SplitRecords("04 07 01000000", "56341200 2E3A 02 04 01 00 0000");
    ASSERT_TRUE(split);
    EXPECT_EQ(DecodeGlt2(*split, 1, list, types).Number, QStringLiteral("0000123456"));
    EXPECT_TRUE(DecodeGlt2(*split, 1, list, types).DandT.isNull());
}

// A value the meter has not got is no number: BCD digits above 9 leave the
// field out of the record, a NaN real keeps it, missing. Neither becomes a
// figure.
TEST(Glt2Record, AValueWithoutANumberIsNoFigure)
{
    std::int64_t list = 0;
    TRazrb types{};
    const TGLT2RealRec r = Decode("04 6D 17 0E 1C 32   0C 06 FFFFFFFF   0C 13 785634F2   05 2E 0000C07F   02 59 1027",
                                  list, types);
    EXPECT_EQ(list, FieldBit(0) | FieldBit(5) | FieldBit(11) | FieldBit(19));
    EXPECT_EQ(r.E1, 0);
    EXPECT_EQ(r.V1, -2345678);                   // F as the first digit is the sign
    EXPECT_TRUE(std::isnan(ChannelValue(r, 11)));
    EXPECT_EQ(r.Missing, FieldBit(11));
    EXPECT_EQ(r.T1, 10000);
}

TEST(Glt2Dates, TypeF)
{
    // minute | hour << 8 | day << 16 | (year & 7) << 21 | month << 24 | (year >> 3) << 28
    const auto typeF = [](int year, int month, int day, int hour, int minute) {
        const int y = year - 2000;
        return std::uint32_t(minute | hour << 8 | day << 16 | (y & 7) << 21 | month << 24 | (y >> 3) << 28);
    };
    struct TCase {
        std::uint32_t value;
        QDateTime date;
    };
    const TCase valid[] = {
        {typeF(2024, 2, 28, 14, 23), WallTime(QDate(2024, 2, 28), QTime(14, 23))},
        {typeF(2024, 2, 29, 0, 0), WallTime(QDate(2024, 2, 29), QTime(0, 0))},
        {typeF(2023, 4, 31, 0, 0), WallTime(QDate(2023, 4, 30), QTime(0, 0))},   // 31 April is taken as 30
        {typeF(2071, 12, 31, 23, 59), WallTime(QDate(2071, 12, 31), QTime(23, 59))},
        {typeF(2024, 5, 1, 6, 0) | 0x80 | 0x8000, WallTime(QDate(2024, 5, 1), QTime(6, 0))},   // invalid, summer bits
        {0, QDateTime()},
    };
    for (const TCase &c : valid)
        EXPECT_EQ(TypeFDate(c.value), c.date) << std::hex << c.value;

    const std::uint32_t impossible[] = {
        typeF(2024, 2, 31, 0, 0),    // becomes 30 February
        typeF(2023, 2, 29, 0, 0),
        typeF(2024, 5, 0, 0, 0),     // day 0
        typeF(2024, 0, 5, 0, 0),
        typeF(2024, 13, 5, 0, 0),
        typeF(2024, 5, 5, 24, 0),
        typeF(2024, 5, 5, 0, 60),
    };
    for (const std::uint32_t value : impossible)
        EXPECT_THROW(TypeFDate(value), EGlt2Decode) << std::hex << value;
}

TEST(Glt2Record, ChannelValuesByBit)
{
    TGLT2RealRec r;
    for (int bit = 1; bit < int(kGlt2FieldNames.size()); ++bit)
        SetChannelValue(r, bit, bit * 10.0);
    EXPECT_EQ(r.E1, 10);
    EXPECT_EQ(r.pp5, 280);
    EXPECT_EQ(r.Error1, 290);
    EXPECT_EQ(r.TSUM, 360);
    EXPECT_EQ(r.T34MIN, 480);
    EXPECT_EQ(ChannelValue(r, 0), 0);
    EXPECT_EQ(ChannelValue(r, 49), 0);
    SetChannelValue(r, 29, 65536 + 7);
    EXPECT_EQ(r.Error1, 7) << "an error word keeps its low 16 bits";
    EXPECT_EQ(r.Missing, 0);
    SetChannelValue(r, 32, std::nan(""));
    SetChannelValue(r, 1, INFINITY);
    EXPECT_EQ(r.Ton, 0);
    EXPECT_EQ(r.Missing, FieldBit(1) | FieldBit(32));
    EXPECT_TRUE(std::isnan(ChannelValue(r, 32)));
    EXPECT_TRUE(std::isnan(ChannelValue(r, 1)));
    EXPECT_FALSE(IsIntegerChannel(28));
    EXPECT_TRUE(IsIntegerChannel(29));
    EXPECT_TRUE(IsIntegerChannel(48));
}

} // namespace
