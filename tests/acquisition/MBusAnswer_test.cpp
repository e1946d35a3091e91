#include "ProbeCounter.h"

#include "SimProcess.h"
#include "support/SerialMeter.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Answers read straight from the calling thread, the way the protocol steps
// read them in the reading thread.
struct TAnswer {
    int result;
    int length;
};

TAnswer Ask(int budget, const PCounterData &meter)
{
    TProbeCounter counter(TTransport::Serial);
    counter.FCData = meter;
    counter.FmaxTimeOut = budget;
    counter.FMBusNet->SetParam(counter.FCData);
    if (counter.FMBusNet->Connect() != 0)
        return {-9, 0};
    const int result = counter.Request(kMBusReqUd2);
    return {result, counter.lendata};
}

TEST(MBusAnswer, FaultsEndTheWaitAsTheyShouldAndSayWhyInTheTechnicalLog)
{
    struct TCase {
        const char *fault;
        int result;
        int length;           // of data once a leading 00 is dropped; -1: not checked
        const char *reason;   // of the rejection; "": none; nullptr: not checked
    };
    const TCase cases[] = {
        {"", 0x04, 120, ""},           // the medium byte of a variable-data telegram
        {"zero", 0x04, 120, ""},       // as if the 00 were not there
        {"split", 0x04, 120, ""},      // both halves make one answer
        {"checksum", -1, -1, "checksum mismatch"},
        {"garbage", -1, -1, "unknown start byte"},   // the noise never opens with a frame's first byte
        // More than 600 bytes: how many came before the read gave up depends on the line.
        {"oversize", -1, -1, nullptr},
        {"silence", -1, 0, "no answer"},
    };
    const QString rejected = QStringLiteral("M-Bus answer rejected: ");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.fault);
        TTestLog log(true);
        QStringList arguments = {"--split-pause", "150"};
        if (*c.fault)
            arguments << "--fault" << c.fault;
        TSimProcess sim(arguments);
        ASSERT_TRUE(sim.Running());
        const TAnswer answer = Ask(1000, SerialMeter(sim.Line()));
        EXPECT_EQ(answer.result, c.result);
        if (c.length >= 0) {
            EXPECT_EQ(answer.length, c.length);
        }
        if (c.reason) {
            const QStringList reasons = log.Rows().filter(rejected);
            EXPECT_EQ(reasons.size(), *c.reason ? 1 : 0) << reasons.join(u'|').toStdString();
            if (!reasons.isEmpty()) {
                EXPECT_TRUE(reasons[0].endsWith(rejected + QLatin1String(c.reason))) << reasons[0].toStdString();
            }
        }
    }
}

TEST(MBusAnswer, ALongTelegramAtSlowSpeedArrivesWithinTheBudget)
{
    // 261 bytes at 2400 baud 8E1 take 1.2 s on the wire; the budget is 5 s of real time.
    TSimProcess sim({"--telegram-size", "261", "--baud", "2400", "--format", "8E1"});
    ASSERT_TRUE(sim.Running());
    TProbeCounter counter(TTransport::Serial);
    const TAnswer answer = Ask(counter.FmaxTimeOut, SerialMeter(sim.Line(), 1, br2400, prEven));
    EXPECT_EQ(counter.FmaxTimeOut, 5000);
    EXPECT_EQ(answer.result, 0x04);
    EXPECT_EQ(answer.length, 261);
}

TEST(MBusAnswer, SelectTriesFiveTimesAndGivesUp)
{
    TSimProcess answering({});
    TSimProcess silent({"--fault", "silence"});
    ASSERT_TRUE(answering.Running() && silent.Running());
    for (const auto &[sim, result] : {std::pair(&answering, 1), std::pair(&silent, -1)}) {
        TProbeCounter counter(TTransport::Serial);
        counter.FCData = SerialMeter(sim->Line());
        counter.FmaxTimeOut = 200;
        counter.FMBusNet->SetParam(counter.FCData);
        ASSERT_EQ(counter.FMBusNet->Connect(), 0);
        EXPECT_EQ(counter.SelectData(19), result);
    }
    EXPECT_EQ(answering.Received("SND_UD select 19"), 1);
    EXPECT_EQ(silent.Received("SND_UD select 19"), 5);
}

// Stands in for the stored-capture line: ReadDataN hands out one stored
// answer, whatever was asked.
class TStoredAnswer : public TNet {
public:
    explicit TStoredAnswer(std::vector<std::uint8_t> answer) : FAnswer(std::move(answer)) {}
    int WriteData(std::span<const std::uint8_t> source) override { return int(source.size()); }
    int ReadDataN(std::span<std::uint8_t> destination, int) override
    {
        const std::size_t n = std::min(FAnswer.size(), destination.size());
        std::copy_n(FAnswer.begin(), n, destination.begin());
        return int(n);
    }

private:
    std::vector<std::uint8_t> FAnswer;
};

TEST(MBusAnswer, AReplayTakesTheStoredAnswerAsItIs)
{
    const std::vector<std::uint8_t> telegram = {0x68, 0x0F, 0x0F, 0x68, 0x08, 0x01, 0x72, 0x78, 0x56, 0x34,
                                                0x12, 0x24, 0x40, 0x01, 0x07, 0x55, 0x00, 0x00, 0x00, 0x50, 0x16};
    struct TCase {
        std::vector<std::uint8_t> stored;
        int result;
    };
    const TCase cases[] = {
        {telegram, 0x07},   // the medium byte
        {{0xE5}, 0},
        {{}, 0},            // nothing stored: the replay goes on without an answer
    };
    for (const TCase &c : cases) {
        TProbeCounter counter(TTransport::Replay);
        counter.SetSimple();
        counter.FCData = SerialMeter(QString());
        counter.FMBusNet = std::make_unique<TStoredAnswer>(c.stored);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(counter.Request(kMBusReqUd2), c.result);
        EXPECT_LT(clock.elapsed(), counter.FmaxTimeOut) << "a replay waits for no line";
    }
}

} // namespace
