#include "protocols/glt2v3/Glt2V3Record.h"
#include "core/DateText.h"
#include "protocols/glt2v3/Glt3Config.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// The configuration map covers First and Second byte for byte, in order,
// with the two spare bytes at the end of Second.
TEST(Glt3Config, FieldsLieEndToEndOverBothParts)
{
    const std::vector<TGLT3ConfigField> &fields = Glt3ConfigFields();
    int next = 0;
    for (const TGLT3ConfigField &field : fields) {
        EXPECT_EQ(field.offset, next) << field.name;
        next = field.offset + field.size;
    }
    EXPECT_EQ(next, TGLT3Config::kSize - 2);
    const auto at = [&](const char *name) {
        for (const TGLT3ConfigField &field : fields)
            if (field.name == name)
                return field.offset;
        return -1;
    };
    // Landmarks: the last byte of First, and the fields the reader and the
    // views rely on, as offsets into the 308 bytes.
    const std::pair<const char *, int> landmarks[] = {
        {"KZP1Code", 0},        {"Q4NegativeCode", 63}, {"PactT1", 64},      {"T7Const", 92},
        {"TCode", 94},          {"PCode", 95},          {"UART4SpeedCode", 109}, {"DNG6", 119},
        {"DeviceNumber", 120},  {"AbonentNumber", 124}, {"PactE1", 176},     {"BlockDate", 212},
        {"UART1SpeedCode", 216}, {"UART4Protokol", 225}, {"MainCode1", 251}, {"MainCode2", 269},
        {"Pulse20mA", 304},
    };
    for (const auto &[name, offset] : landmarks)
        EXPECT_EQ(at(name), offset) << name;
}

TEST(Glt3Config, FieldsReadLittleEndianByName)
{
    TGLT3Config config;
    config.Raw[120] = 0x2A;   // DeviceNumber = 42 + 2^24
    config.Raw[123] = 0x01;
    config.Raw[64] = 0x58;    // PactT1 = 7000
    config.Raw[65] = 0x1B;
    EXPECT_EQ(config.DeviceNumber(), 0x0100002Au);
    EXPECT_EQ(config.Field("PactT1"), 7000u);
    EXPECT_THROW(config.Field("NoSuchField"), std::out_of_range);
}

TEST(Glt3Config, FirmwareAfter34IsNew)
{
    const struct {
        int main1, main2;
        bool isNew;
    } cases[] = {{0, 0, false}, {2, 9, false}, {3, 4, false}, {3, 5, true}, {4, 0, true}};
    for (const auto &c : cases) {
        TGLT3Config config;
        config.Raw[251] = std::uint8_t(c.main1);
        config.Raw[269] = std::uint8_t(c.main2);
        EXPECT_EQ(config.NewFirmware(), c.isNew) << c.main1 << '.' << c.main2;
    }
}

std::vector<std::uint8_t> Filled(int size, std::uint8_t value)
{
    return std::vector<std::uint8_t>(std::size_t(size), value);
}

TEST(Glt2V3Blocks, CountersKeepTheirLowBitsOnly)
{
    TGLT2V3xxCurFirst current;
    ASSERT_TRUE(DecodeBlock(Filled(TGLT2V3xxCurFirst::kSize, 0xFF), current));
    EXPECT_EQ(current.E1R, (std::uint64_t(1) << 49) - 1);
    EXPECT_EQ(current.M2R, (std::uint64_t(1) << 46) - 1);
    EXPECT_EQ(current.M6Flow, 0xFFFFFFFFu);

    TGLT2V3xxLoopSecond entry;
    ASSERT_TRUE(DecodeBlock(Filled(TGLT2V3xxLoopSecond::kSize, 0xFF), entry));
    EXPECT_EQ(entry.ERevers, (std::uint64_t(1) << 49) - 1);
    EXPECT_EQ(entry.M2Revers, (std::uint64_t(1) << 46) - 1);
    EXPECT_EQ(entry.DT, TGLT2V3xxLoopSecond::kArchiveEnd);
}

TEST(Glt2V3Blocks, FieldsSitAtTheirBytes)
{
    std::vector<std::uint8_t> block(TGLT2V3xxCurFirst::kSize);
    std::iota(block.begin(), block.end(), std::uint8_t(0));
    TGLT2V3xxCurFirst current;
    ASSERT_TRUE(DecodeBlock(block, current));
    EXPECT_EQ(current.Sec, 0);
    EXPECT_EQ(current.Year, 5);
    EXPECT_EQ(current.E1, 0x0D0C0B0A09080706u & ((std::uint64_t(1) << 49) - 1));
    EXPECT_EQ(current.V1, 0x3534333231302F2Eu & ((std::uint64_t(1) << 46) - 1));
    EXPECT_EQ(current.V1Flow, 0xB1B0AFAEu);

    std::vector<std::uint8_t> loop(TGLT2V3xxLoopFirst::kSize, 0);
    loop[0] = 0x00, loop[1] = 0x00, loop[2] = 0x8C, loop[3] = 0x42;   // T1Avg 70.0
    loop[56] = 0x34, loop[57] = 0x12;                                 // TimeT12min
    loop[160] = 0x02;                                                 // ErrorsDay
    loop[163] = 0x07;                                                 // ErrorsDettaT
    TGLT2V3xxLoopFirst first;
    ASSERT_TRUE(DecodeBlock(loop, first));
    EXPECT_FLOAT_EQ(first.T1Avg, 70.0f);
    EXPECT_EQ(first.Times[0], 0x1234);
    EXPECT_EQ(first.ErrorsDay, 2);
    EXPECT_EQ(first.ErrorsDettaT, 7);
}

TEST(Glt2V3Blocks, AShortBlockLeavesTheRecordAlone)
{
    TGLT2V3xxLoopFirst first;
    first.T1Avg = 12.5f;
    EXPECT_FALSE(DecodeBlock(Filled(TGLT2V3xxLoopFirst::kSize - 1, 0x11), first));
    EXPECT_FLOAT_EQ(first.T1Avg, 12.5f);
    TGLT2V3xxCurSecond second;
    EXPECT_FALSE(DecodeBlock({}, second));
}

TEST(Glt2V3Dates, BcdAndArchiveSeconds)
{
    EXPECT_EQ(BcdToBinary(0x59), 59);
    EXPECT_EQ(BcdToBinary(0x00), 0);
    EXPECT_EQ(BcdToBinary(0x1A), 0xFF);
    EXPECT_EQ(BcdToBinary(0xA1), 0xFF);

    TGLT2V3xxCurFirst t;
    EXPECT_FALSE(CurrentDate(t).isValid());   // all zero: month 0
    t.Year = 24, t.Month = 2, t.Day = 29, t.Hour = 23, t.Min = 59, t.Sec = 58;
    EXPECT_EQ(CurrentDate(t), WallTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    t.Day = 30;
    EXPECT_FALSE(CurrentDate(t).isValid());
    t.Day = 1;
    for (std::uint8_t *part : {&t.Hour, &t.Year}) {   // a byte that was no BCD
        const std::uint8_t kept = *part;
        *part = BcdToBinary(0x1A);
        EXPECT_FALSE(CurrentDate(t).isValid());
        *part = kept;
    }
    EXPECT_TRUE(CurrentDate(t).isValid());

    EXPECT_EQ(ArchiveDate(0), WallTime(QDate(2000, 3, 1), QTime(0, 0)));
    EXPECT_EQ(ArchiveDate(86400), WallTime(QDate(2000, 3, 2), QTime(0, 0)));
    EXPECT_EQ(ArchiveDate(86400 * 366 + 3600 * 5 + 7), WallTime(QDate(2001, 3, 2), QTime(5, 0, 7)));
    EXPECT_EQ(ArchiveDate(0xFFFFFFFE).date().year(), 2136);
}

TEST(Glt2V3Checksum, TheSumBeforeTheLastStopByte)
{
    // 68 L L 68 C A CI data CS 16; the sum runs from C to the last data byte.
    std::vector<std::uint8_t> frame{0x68, 0x05, 0x05, 0x68, 0x08, 0x01, 0x72, 0x16, 0x03};
    std::uint8_t sum = 0;
    for (std::size_t i = 4; i < frame.size(); ++i)
        sum = std::uint8_t(sum + frame[i]);
    frame.push_back(sum);
    frame.push_back(0x16);

    const struct {
        const char *what;
        std::vector<std::uint8_t> answer;
        bool holds;
    } cases[] = {
        {"whole frame", frame, true},
        {"followed by noise without a stop byte", [&] { auto f = frame; f.push_back(0x33); return f; }(), true},
        {"sum changed", [&] { auto f = frame; f[f.size() - 2] ^= 0x01; return f; }(), false},
        {"data changed", [&] { auto f = frame; f[5] ^= 0x01; return f; }(), false},
        {"no stop byte", std::vector<std::uint8_t>(frame.begin(), frame.end() - 1), false},
        {"stop byte too early", {0x68, 0x16, 0x00}, false},
        {"nothing", {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Glt2V3ChecksumHolds(c.answer), c.holds) << c.what;
}

} // namespace
