#include "acquisition/DataBaseNet.h"

#include "mbus/MBus.h"

#include "storage/calcreader/Captures.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// A long frame 68 L L 68 C A CI data CS 16, its first byte as given.
TBytes LongFrame(std::uint8_t first, std::uint8_t address, const TBytes &data)
{
    TMBus frame(mfLong);
    frame.SetFlag(0x08, mbC);
    frame.SetFlag(address, mbA);
    frame.SetFlag(0x72, mbCI);
    frame.SetAnyBytes(data.data(), int(data.size()));
    frame.CalcLength();
    frame.CalcChecksum();
    TBytes packed(300);
    packed.resize(std::size_t(frame.FramePack(packed.data(), int(packed.size()))));
    packed[0] = first;
    return packed;
}

QByteArray Capture(std::initializer_list<TBytes> frames)
{
    QByteArray bytes;
    for (const TBytes &frame : frames)
        bytes.append(reinterpret_cast<const char *>(frame.data()), qsizetype(frame.size()));
    return bytes;
}

// Requests as the GLT-2 protocol writes them to meter 7.
const TBytes kLinkReset{0x10, 0x40, 0x07, 0x47, 0x16};
const TBytes kDataRequest{0x10, 0x5B, 0x07, 0x62, 0x16};
TBytes Select(std::uint8_t selector)
{
    return {0x68, 0x04, 0x04, 0x68, 0x53, 0x07, 0x50, selector, std::uint8_t(0x53 + 0x07 + 0x50 + selector), 0x16};
}

class TReplayLine : public ::testing::Test {
protected:
    // The capture stored as capture 1 of collector 5, the transport connected.
    void Load(const QByteArray &capture, std::int64_t start = 0)
    {
        InsertCapture(file.Db(), 5, 1, QStringLiteral("test"), capture);
        net.SetDataBase(&file.Db());
        net.SetCID(5);
        net.SetBID(1);
        net.SetPos(start);
        ASSERT_EQ(net.Connect(), 0);
    }
    TBytes Ask(const TBytes &request)
    {
        net.WriteData(request);
        std::array<std::uint8_t, 601> answer{};
        const int n = net.ReadDataN(answer, 0);
        return TBytes(answer.begin(), answer.begin() + std::max(n, 0));
    }

    TTestDatabase file;
    TDataBaseNet net;
};

const TBytes kDay1 = LongFrame(0x68, 7, {0x01, 0x02});
const TBytes kDay2 = LongFrame(0x68, 7, {0x03, 0x04});
const TBytes kHour1 = LongFrame(0x69, 7, {0x05, 0x06});

TEST_F(TReplayLine, KnownRequestsAreAcknowledgedWhateverTheirAddress)
{
    Load(Capture({kDay1}));
    for (const TBytes &request : {kLinkReset, TBytes{0x10, 0x40, 0xFE, 0x3E, 0x16}, Select(22), Select(16), Select(19),
                                  Select(20)})
        EXPECT_EQ(Ask(request), TBytes{0xE5});
    EXPECT_EQ(net.GetPos(), 0) << "an acknowledgement delivers nothing of the capture";
}

TEST_F(TReplayLine, ArchivesKeepToTheirOwnTelegrams)
{
    Load(Capture({kDay1, kDay2, kHour1}));
    Ask(Select(19));
    EXPECT_EQ(Ask(kDataRequest), kDay1);
    EXPECT_EQ(Ask(kDataRequest), kDay2);
    const std::int64_t atHourly = net.GetPos();
    EXPECT_TRUE(Ask(kDataRequest).empty()) << "an hourly telegram is no daily record";
    EXPECT_EQ(net.GetPos(), atHourly);

    Ask(Select(20));
    TBytes delivered = kHour1;
    delivered[0] = 0x68;
    EXPECT_EQ(Ask(kDataRequest), delivered);
    EXPECT_EQ(net.GetPos(), net.GetSize());
    EXPECT_TRUE(Ask(kDataRequest).empty());
}

TEST_F(TReplayLine, HourlyArchiveRefusesADailyTelegram)
{
    Load(Capture({kDay1}));
    Ask(Select(20));
    EXPECT_TRUE(Ask(kDataRequest).empty());
    EXPECT_EQ(net.GetPos(), 0);
}

TEST_F(TReplayLine, CurrentValuesCanBeReadAgain)
{
    Load(Capture({kDay1, kDay2}));
    Ask(Select(16));
    EXPECT_EQ(Ask(kDataRequest), kDay1);
    EXPECT_EQ(Ask(kDataRequest), kDay1);
    Ask(Select(19));
    EXPECT_EQ(Ask(kDataRequest), kDay1) << "the daily archive starts where the current values stand";
}

TEST_F(TReplayLine, ConfigurationAnswerIsZeros)
{
    Load(Capture({kDay1}));
    Ask(Select(22));
    EXPECT_EQ(Ask(kDataRequest), TBytes(140, 0));
}

TEST_F(TReplayLine, TelegramWithStopByteInItsDataComesWhole)
{
    const TBytes withStop = LongFrame(0x68, 7, {0x16, 0x16, 0x42});
    Load(Capture({withStop, kDay2}));
    Ask(Select(19));
    EXPECT_EQ(Ask(kDataRequest), withStop);
    EXPECT_EQ(Ask(kDataRequest), kDay2);
}

TEST_F(TReplayLine, ContinuedAnswerRepeatsWhatWasDeliveredAndAddsTheRest)
{
    // A telegram whose header is spoilt ends at its first 0x16; the protocol
    // asks for more and gets the answer so far followed by the next piece.
    TBytes spoilt = LongFrame(0x68, 7, {0x16, 0x01});
    spoilt[2] = 0x55;
    Load(Capture({spoilt}));
    Ask(Select(19));
    net.WriteData(kDataRequest);
    std::array<std::uint8_t, 601> answer{};
    const int first = net.ReadDataN(answer, 0);
    ASSERT_EQ(first, 8) << "up to the data byte 0x16";
    const int whole = net.ReadDataN(answer, first);
    EXPECT_EQ(TBytes(answer.begin(), answer.begin() + whole), TBytes(spoilt.begin(), spoilt.begin() + whole));
    EXPECT_GT(whole, first);
}

TEST_F(TReplayLine, ReplayStartsWhereItWasAskedOrAtTheStart)
{
    Load(Capture({kDay1, kDay2}), std::int64_t(kDay1.size()));
    Ask(Select(19));
    EXPECT_EQ(Ask(kDataRequest), kDay2);

    TDataBaseNet beyond;
    beyond.SetDataBase(&file.Db());
    beyond.SetCID(5);
    beyond.SetBID(1);
    beyond.SetPos(10'000);
    beyond.Connect();
    EXPECT_EQ(beyond.GetPos(), 0);
}

TEST_F(TReplayLine, MissingOrEmptyCaptureAnswersNothing)
{
    InsertCapture(file.Db(), 5, 2, QStringLiteral("empty"), QByteArray());
    for (std::int64_t bid : {2, 3}) {
        TDataBaseNet empty;
        empty.SetDataBase(&file.Db());
        empty.SetCID(5);
        empty.SetBID(bid);
        empty.Connect();
        EXPECT_EQ(empty.GetSize(), 0);
        empty.WriteData(Select(19));
        std::array<std::uint8_t, 601> answer{};
        EXPECT_EQ(empty.ReadDataN(answer, 0), 1);
        empty.WriteData(kDataRequest);
        EXPECT_EQ(empty.ReadDataN(answer, 0), 0);
    }
}

} // namespace
