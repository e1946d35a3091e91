// Link layer: parsing received frames and packing frames to send.

#include "TestVectors.h"

#include "mbus/MBus.h"

#include <array>

namespace {

struct TParseCase {
    const char *name;
    const char *hex;
    int result;
    int kind;
    std::uint8_t c = 0, a = 0, ci = 0;
    int dl = 0;
};

void PrintTo(const TParseCase &c, std::ostream *os)
{
    *os << c.name;
}

const TParseCase kParseCases[] = {
    {"link reset", "10 40 FE 3E 16", prComplete, mfShort, 0x40, 0xFE},
    {"short frame with wrong checksum", "10 40 FE 3F 16", prBadChecksum, mfShort, 0x40, 0xFE},
    {"short frame longer than 5 bytes", "10 40 FE 3E 16 16", prBadLength, mfNone},
    {"short frame missing 2 bytes", "10 40 FE", 2, mfNone},
    {"acknowledgement followed by anything", "E5 68 00 12", prComplete, mfSingle},
    {"no bytes", "", prNoBytes, mfNone},
    {"unknown start byte", "0D 04 04 68 53 FE 50 10 B1 16", prBadStart, mfNone},
    {"select", "68 04 04 68 53 01 50 10 B4 16", prComplete, mfLong, 0x53, 0x01, 0x50, 1},
    {"application error as control frame", "68 03 03 68 08 01 70 79 16", prComplete, mfControl, 0x08, 0x01, 0x70},
    {"byte after the stop byte", "68 04 04 68 53 01 50 10 B4 16 16", prBadChecksum, mfLong, 0x53, 0x01, 0x50, 1},
    {"length bytes differ", "68 04 05 68 53 01 50 10 B4 16", prBadLength, mfNone},
    // L counts C, A and CI: below 3 the frame has no room for them.
    {"L of 0", "68 00 00 68 08 16", prBadLength, mfNone},
    {"L of 2", "68 02 02 68 08 01 09 16", prBadLength, mfNone},
    {"only the start byte", "68", 2, mfNone},
    {"header without user data yet", "68 04 04 68 53 01", 4, mfNone},
    {"second start and stop byte not checked", "68 04 04 00 53 01 50 10 B4 00", prComplete, mfLong, 0x53, 0x01, 0x50, 1},
};

class ParseFrame : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseFrame, GivesResultAndFields)
{
    const TParseCase &c = GetParam();
    const auto bytes = Bytes(c.hex);
    TMBus mbus(mfLong);
    EXPECT_EQ(mbus.Parse(bytes.data(), static_cast<int>(bytes.size())), c.result);
    EXPECT_EQ(mbus.FFrame.typef, c.kind);
    EXPECT_EQ(mbus.FFrame.CF, c.c);
    EXPECT_EQ(mbus.FFrame.AF, c.a);
    EXPECT_EQ(mbus.FFrame.CIF, c.ci);
    EXPECT_EQ(mbus.FFrame.dl, c.dl);
}

INSTANTIATE_TEST_SUITE_P(Frames, ParseFrame, ::testing::ValuesIn(kParseCases),
                         [](const auto &info) { return CaseName(info.param.name); });

// A caller polls with the bytes received so far: every prefix must ask for
// exactly the bytes still missing, and only the whole frame parse.
TEST(ParseFrame, PrefixesAskForTheMissingBytes)
{
    const auto frame = Bytes("68 0A 0A 68 08 01 72 78 56 34 12 01 13 05 A8 16");
    const int size = static_cast<int>(frame.size());
    TMBus mbus(mfLong);
    for (int n = 1; n < size; ++n)
        EXPECT_EQ(mbus.Parse(frame.data(), n), n < 3 ? 3 - n : size - n) << n << " bytes";
    EXPECT_EQ(mbus.Parse(frame.data(), size), prComplete);
    EXPECT_EQ(Hex(mbus.FFrame.UD, mbus.FFrame.dl), "78563412011305");
}

// The object is reused for the answer of a request: nothing of the frame
// parsed before may survive into the next one.
TEST(ParseFrame, StartsFromAnEmptyFrame)
{
    TMBus mbus(mfLong);
    const auto longFrame = Bytes("68 04 04 68 53 01 50 10 B4 16");
    const auto ack = Bytes("E5");
    ASSERT_EQ(mbus.Parse(longFrame.data(), static_cast<int>(longFrame.size())), prComplete);
    ASSERT_EQ(mbus.Parse(ack.data(), 1), prComplete);
    EXPECT_EQ(mbus.FFrame.dl, 0);
    EXPECT_EQ(mbus.FFrame.CIF, 0);
    EXPECT_EQ(mbus.FFrame.UD[0], 0);
}

struct TPackCase {
    const char *name;
    int kind;
    std::uint8_t c, a, ci;
    const char *data;
    int capacity;
    int result;
    const char *expected; // the bytes written
};

void PrintTo(const TPackCase &c, std::ostream *os)
{
    *os << c.name;
}

const TPackCase kPackCases[] = {
    {"acknowledgement", mfSingle, 0, 0, 0, "", 261, 1, "E5"},
    {"link reset", mfShort, 0x40, 0x01, 0, "", 261, 5, "10 40 01 41 16"},
    {"control frame", mfControl, 0x53, 0xFE, 0x51, "", 261, 9, "68 03 03 68 53 FE 51 A2 16"},
    {"select", mfLong, 0x53, 0x01, 0x50, "10", 261, 10, "68 04 04 68 53 01 50 10 B4 16"},
    {"select into exactly its size", mfLong, 0x53, 0x01, 0x50, "10", 10, 10, "68 04 04 68 53 01 50 10 B4 16"},
    {"select one byte short of room", mfLong, 0x53, 0x01, 0x50, "10", 9, pkTooSmall, ""},
    {"short frame without room", mfShort, 0x40, 0x01, 0, "", 4, pkTooSmall, ""},
    {"unknown kind", 7, 0x40, 0x01, 0, "", 261, pkBadKind, ""},
};

class PackFrame : public ::testing::TestWithParam<TPackCase> {};

TEST_P(PackFrame, WritesTheFrameAndNothingBeyond)
{
    const TPackCase &c = GetParam();
    TMBus mbus(c.kind);
    mbus.SetFlag(c.c, mbC);
    mbus.SetFlag(c.a, mbA);
    mbus.SetFlag(c.ci, mbCI);
    const auto data = Bytes(c.data);
    if (!data.empty())
        mbus.SetAnyBytes(data.data(), static_cast<int>(data.size()));

    std::array<std::uint8_t, 300> buffer;
    buffer.fill(0xAA);
    const int written = mbus.FramePack(buffer.data(), c.capacity);
    EXPECT_EQ(written, c.result);
    const int used = written > 0 ? written : 0;
    EXPECT_EQ(Hex(buffer, used), MBusBytesToHex(Bytes(c.expected).data(), used));
    for (std::size_t i = static_cast<std::size_t>(used); i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xAA) << "byte " << i << " written";
}

INSTANTIATE_TEST_SUITE_P(Frames, PackFrame, ::testing::ValuesIn(kPackCases),
                         [](const auto &info) { return CaseName(info.param.name); });

TEST(PackFrame, SetFlagIgnoresUnknownFields)
{
    TMBus mbus(mfShort);
    mbus.SetFlag(0x40, mbC);
    mbus.SetFlag(0x99, 4);
    mbus.SetFlag(0x99, 0);
    EXPECT_EQ(mbus.FFrame.CF, 0x40);
    EXPECT_EQ(mbus.FFrame.AF, 0);
    EXPECT_EQ(mbus.FFrame.CIF, 0);
}

// L is one byte: a long frame carries at most 252 bytes of user data, and
// asking for more must neither overflow UD nor wrap L.
TEST(PackFrame, LargestLongFrameRoundTrips)
{
    std::array<std::uint8_t, 300> data;
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    TMBus request(mfLong);
    request.SetFlag(0x08, mbC);
    request.SetFlag(0x01, mbA);
    request.SetFlag(0x72, mbCI);
    request.SetAnyBytes(data.data(), static_cast<int>(data.size()));
    EXPECT_EQ(request.FFrame.dl, kMBusMaxUserData);

    std::array<std::uint8_t, 601> buffer{};
    const int written = request.FramePack(buffer.data(), 261);
    ASSERT_EQ(written, 261);
    EXPECT_EQ(buffer[1], 0xFF);
    EXPECT_EQ(buffer[2], 0xFF);

    TMBus answer(mfLong);
    ASSERT_EQ(answer.Parse(buffer.data(), written), prComplete);
    EXPECT_EQ(answer.FFrame.dl, kMBusMaxUserData);
    EXPECT_EQ(Hex(answer.FFrame.UD, kMBusMaxUserData), Hex(data, kMBusMaxUserData));
}

TEST(PackFrame, NegativeCountTakesNoBytes)
{
    TMBus mbus(mfLong);
    mbus.SetOneByte(0x10);
    const std::uint8_t byte = 0x55;
    mbus.SetAnyBytes(&byte, -1);
    EXPECT_EQ(mbus.FFrame.dl, 0);
}

TEST(VerifyFrame, KeepsTheReceivedChecksum)
{
    TMBus mbus(mfShort);
    mbus.SetFlag(0x40, mbC);
    mbus.SetFlag(0xFE, mbA);
    mbus.FFrame.CS = 0x3F;
    EXPECT_EQ(mbus.FrameVerify(), -1);
    EXPECT_EQ(mbus.FFrame.CS, 0x3F);
    mbus.FFrame.CS = 0x3E;
    EXPECT_EQ(mbus.FrameVerify(), 0);
}

} // namespace
