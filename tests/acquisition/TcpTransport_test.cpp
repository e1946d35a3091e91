#include "ProbeCounter.h"
#include "acquisition/TCPIPNet.h"

#include "SimProcess.h"
#include "core/Settings.h"
#include "support/CounterRun.h"
#include "support/Loopback.h"
#include "support/SerialMeter.h"
#include "support/TestLog.h"
#include "support/TestWait.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

PCounterData TcpMeter(const QString &address, std::uint16_t port, std::int16_t lineType = ltTCPIP)
{
    PCounterData meter = SerialMeter(QString());
    meter->LineType = lineType;
    meter->TCPIP = address;
    meter->TCPIPPort = port;
    return meter;
}

QByteArray Bytes(const std::array<std::uint8_t, 601> &buffer, int n)
{
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), n);
}

// A client transport connected to the test's end of a loopback connection.
class TcpNet : public ::testing::Test {
protected:
    void SetUp() override
    {
        net.SetParam(TcpMeter(QStringLiteral(" 127.0.0.1 "), FLoopback.Port()));
        ASSERT_EQ(net.Connect(), 0) << "blanks around the address are trimmed";
        FPeer = FLoopback.Accept();
        ASSERT_GE(FPeer, 0);
    }

    TLoopback FLoopback;
    int FPeer = -1;
    TTCPIPNet net;
    std::array<std::uint8_t, 601> buffer{};
};

TEST_F(TcpNet, AnAnswerSplitOverTwoSegmentsGrowsAcrossAnEmptyPoll)
{
    const std::vector<std::uint8_t> request = {0x10, 0x5B, 0x01, 0x5C, 0x16};
    EXPECT_EQ(net.WriteData(request), 5);
    EXPECT_EQ(TLoopback::Receive(FPeer, 5), QByteArray::fromHex("105B015C16"));
    TLoopback::Send(FPeer, QByteArray::fromHex("6803036808"));
    EXPECT_EQ(net.ReadData(buffer), 5);
    EXPECT_EQ(net.ReadData(buffer), 5) << "a poll that brings nothing new still holds the earlier bytes";
    TLoopback::Send(FPeer, QByteArray::fromHex("01729E16"));
    ASSERT_EQ(net.ReadData(buffer), 9);
    EXPECT_EQ(Bytes(buffer, 9), QByteArray::fromHex("680303680801729E16"));

    net.WriteData(request);
    EXPECT_EQ(TLoopback::Receive(FPeer, 5), QByteArray::fromHex("105B015C16"));
    TLoopback::Send(FPeer, QByteArray::fromHex("E5"));
    ASSERT_EQ(net.ReadData(buffer), 1) << "a write forgets the earlier answer";
    EXPECT_EQ(buffer[0], 0xE5);
}

TEST_F(TcpNet, ALongAnswerIsTakenWholeAndNeverOverrunsTheBuffer)
{
    net.WriteData(std::vector<std::uint8_t>{0x10, 0x40, 0x01, 0x41, 0x16});
    QByteArray flood(700, '\0');
    for (int i = 0; i < flood.size(); ++i)
        flood[i] = char(i % 251);
    TLoopback::Send(FPeer, flood);
    // However the bytes arrive, each read takes all that has come.
    ASSERT_TRUE(WaitFor([&] { return net.ReadData(buffer) == 601; }, 5000)) << "the rest beyond 601 bytes is dropped";
    EXPECT_EQ(Bytes(buffer, 601), flood.first(601));
    EXPECT_EQ(net.ReadData(buffer), 601);
}

TEST_F(TcpNet, APeerThatGoesAwayEndsTheExchangeWithAnError)
{
    FLoopback.Reset(FPeer);
    EXPECT_THROW(net.ReadData(buffer), ESocketError);
}

TEST(TcpNetConnect, AnAddressNobodyServesIsNotOpened)
{
    TTestLog log;
    const std::uint16_t freePort = TLoopback::FreePort();
    const struct {
        const char *address;
        std::uint16_t port;
    } cases[] = {{"127.0.0.1", freePort}, {"300.1.2.3", 502}, {"", 502}, {"127.0.0.1; rm", 502}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        TTCPIPNet net;
        net.SetParam(TcpMeter(QLatin1String(c.address), c.port));
        EXPECT_EQ(net.Connect(), -1);
    }
    EXPECT_EQ(log.Rows().filter("Ошибка открытия порта.").size(), 4);
}

// The reading cycle on line type 3.
class TcpReading : public ::testing::Test {
protected:
    void SetUp() override
    {
        TTestSettings::Change([](TGLT2Opt &opt) { opt.cMBUS = false; });
    }

    static bool Read(PCounterData meter, int &answer, QStringList &steps)
    {
        auto *counter = new TProbeCounter(TransportCode(ltTCPIP));
        counter->FCData = std::move(meter);
        return RunToEnd<TProbeCounter>(counter, [&](TProbeCounter &c) {
            answer = c.answer;
            steps = c.steps;
        });
    }

    TTestSettings FSettings;
    TTestLog log;
};

TEST_F(TcpReading, AnAnswerSplitMoreThanAPollApartIsStillRead)
{
    const std::uint16_t port = TLoopback::FreePort();
    TSimProcess sim({"--tcp", QString::number(port), "--fault", "split,data", "--split-pause", "1700"});
    ASSERT_TRUE(sim.Running());
    int answer = -2;
    QStringList steps;
    ASSERT_TRUE(Read(TcpMeter(QStringLiteral("127.0.0.1"), port), answer, steps));
    EXPECT_EQ(answer, 0x04) << "the medium byte of the whole telegram";
    EXPECT_EQ(log.Rows().last(), "Окончено чтение даных по прибору \"Котельная 1:[0020123456]\" .");
}

TEST_F(TcpReading, APeerThatResetsEndsTheReadingWithItsEndMessage)
{
    TLoopback device;
    std::thread resetter([&] {
        const int peer = device.Accept();
        TLoopback::Receive(peer, 5);   // the first request, REQ_UD2
        device.Reset(peer);
    });
    int answer = -2;
    QStringList steps;
    const bool ended = Read(TcpMeter(QStringLiteral("127.0.0.1"), device.Port()), answer, steps);
    resetter.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(steps, QStringList{"real"}) << "the broken connection ended the steps";
    EXPECT_EQ(log.Rows().last(), "Окончено чтение даных по прибору \"Котельная 1:[0020123456]\" .");
}

} // namespace
