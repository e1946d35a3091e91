#include "mbus/MBusHex.h"
#include "mbus/MBusScan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A REQ_UD2 to address 1, an acknowledgement, and a small answer of meter 1.
constexpr const char *kRequest = "10 5B 01 5C 16";
constexpr const char *kAnswer = "68 05 05 68 08 01 72 AA BB E0 16";

std::vector<std::uint8_t> Bytes(const std::string &hex)
{
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(MBusHexToBytes(hex, bytes)) << hex;
    return bytes;
}

TEST(MBusScan, FindsTheFrameBehindWhatCannotStartOne)
{
    const struct {
        std::string bytes;
        TScanOutcome outcome;
        int start, size;
        TSkipReason reason;
    } cases[] = {
        {"E5", TScanOutcome::Frame, 0, 1, TSkipReason::None},
        {kRequest, TScanOutcome::Frame, 0, 5, TSkipReason::None},
        {kAnswer, TScanOutcome::Frame, 0, 11, TSkipReason::None},
        {std::string("00 ") + kAnswer, TScanOutcome::Frame, 1, 11, TSkipReason::None},   // the idle line
        {std::string("AA 33 ") + kAnswer, TScanOutcome::Frame, 2, 11, TSkipReason::NotAStart},
        {std::string("68 05 06 68 ") + kAnswer, TScanOutcome::Frame, 4, 11, TSkipReason::BadLength},
        {"68 05 05 68 08 01 72 AA BB E1 16 E5", TScanOutcome::Frame, 11, 1, TSkipReason::BadChecksum},
        {"10 5B 01 5C 17", TScanOutcome::None, 5, 0, TSkipReason::BadChecksum},   // wrong stop byte
        {"68 05 05 68 08 01", TScanOutcome::NeedMore, 0, 0, TSkipReason::None},
        {"68 05", TScanOutcome::NeedMore, 0, 0, TSkipReason::None},
        {"", TScanOutcome::None, 0, 0, TSkipReason::None},
        {"01 02 03", TScanOutcome::None, 3, 0, TSkipReason::NotAStart},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::vector<std::uint8_t> bytes = Bytes(c.bytes);
        const TScanResult found = ScanMBusFrame(bytes);
        EXPECT_EQ(found.outcome, c.outcome);
        EXPECT_EQ(found.start, c.start);
        EXPECT_EQ(found.size, c.size);
        EXPECT_EQ(found.reason, c.reason);
    }
}

// A modem's echo of the request comes first; the answer follows it.
TEST(MBusScan, AnEchoIsAFrameOfItsOwnAndTheAnswerFollows)
{
    const std::vector<std::uint8_t> bytes = Bytes(std::string(kRequest) + " " + kAnswer);
    const TScanResult echo = ScanMBusFrame(bytes);
    ASSERT_EQ(echo.outcome, TScanOutcome::Frame);
    EXPECT_EQ(echo.size, 5);
    const TScanResult answer = ScanMBusFrame(bytes, echo.start + echo.size);
    ASSERT_EQ(answer.outcome, TScanOutcome::Frame);
    EXPECT_EQ(answer.start, 5);
    EXPECT_EQ(answer.size, 11);
}

// A start that announces more than ever comes hides the frame behind it
// until no more bytes can come.
TEST(MBusScan, AtTheEndAnIncompleteStartIsSteppedOver)
{
    const std::vector<std::uint8_t> bytes = Bytes(std::string("68 F0 F0 68 ") + kAnswer);
    EXPECT_EQ(ScanMBusFrame(bytes).outcome, TScanOutcome::NeedMore);
    const TScanResult last = ScanMBusFrame(bytes, 0, true);
    ASSERT_EQ(last.outcome, TScanOutcome::Frame);
    EXPECT_EQ(last.start, 4);
    EXPECT_EQ(last.reason, TSkipReason::Incomplete);
}

// Every prefix of an answer asks for more; none is taken for a frame.
TEST(MBusScan, NoPrefixOfAnAnswerIsAFrame)
{
    const std::vector<std::uint8_t> bytes = Bytes(kAnswer);
    for (std::size_t n = 1; n < bytes.size(); ++n)
        EXPECT_EQ(ScanMBusFrame(std::span(bytes).first(n)).outcome, TScanOutcome::NeedMore) << n;
}

} // namespace
