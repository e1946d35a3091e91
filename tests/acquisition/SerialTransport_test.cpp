#include "acquisition/RS232Net.h"
#include "acquisition/SerialPorts.h"
#include "acquisition/SimpleRS232Net.h"

#include "SimProcess.h"
#include "support/SerialMeter.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// REQ_UD2 to address 1.
constexpr std::array<std::uint8_t, 5> kDataRequest = {0x10, 0x5B, 0x01, 0x5C, 0x16};

std::vector<std::uint8_t> Received(TNet &net)
{
    std::array<std::uint8_t, TRS232Net::kInBufSize> buffer{};
    const int n = net.ReadData(buffer);
    return {buffer.begin(), buffer.begin() + std::max(n, 0)};
}

// Waits until the answer stops growing at size bytes.
bool AnswerOf(TNet &net, std::size_t size)
{
    return WaitFor([&] { return Received(net).size() >= size; });
}

TEST(RS232Net, AWriteClearsTheCountAndReadsDoNotConsume)
{
    // The device thinks half a second before it answers.
    TSimProcess sim({"--telegram-size", "100", "--reply-delay", "500"});
    ASSERT_TRUE(sim.Running());
    TRS232Net net;
    net.SetParam(SerialMeter(sim.Line()));
    ASSERT_EQ(net.Connect(), 0);

    ASSERT_EQ(net.WriteData(kDataRequest), 5);
    ASSERT_TRUE(AnswerOf(net, 100));
    const std::vector<std::uint8_t> first = Received(net);
    EXPECT_EQ(first.size(), 100u);
    EXPECT_EQ(first[0], 0x68);
    EXPECT_EQ(Received(net), first) << "a second read without a write sees the same bytes";

    net.WriteData(kDataRequest);
    EXPECT_TRUE(Received(net).empty()) << "right after a write the count is 0";
}

TEST(RS232Net, ASecondConnectReopensWithTheRecordAsItIsNow)
{
    TSimProcess first({"--telegram-size", "40"});
    TSimProcess second({"--telegram-size", "60"});
    ASSERT_TRUE(first.Running() && second.Running());
    const PCounterData meter = SerialMeter(first.Line());
    TRS232Net net;
    net.SetParam(meter);
    ASSERT_EQ(net.Connect(), 0);
    net.WriteData(kDataRequest);
    ASSERT_TRUE(AnswerOf(net, 40));

    meter->comport = second.Line();
    meter->boudrate = br2400;
    meter->stopbits = sbTwoStopBits;
    ASSERT_EQ(net.Connect(), 0);
    net.WriteData(kDataRequest);
    ASSERT_TRUE(AnswerOf(net, 60));
    EXPECT_EQ(Received(net).size(), 60u);
    EXPECT_EQ(first.Received("REQ_UD2"), 1);
    EXPECT_EQ(second.Received("REQ_UD2"), 1);
    EXPECT_TRUE(second.Log().filter("line set to 2400 baud, 2 stop bits").size() == 1);
}

TEST(RS232Net, BytesBeyondTheBufferAreDropped)
{
    TSimProcess sim({"--fault", "oversize"});
    ASSERT_TRUE(sim.Running());
    TRS232Net net;
    net.SetParam(SerialMeter(sim.Line()));
    ASSERT_EQ(net.Connect(), 0);
    net.WriteData(kDataRequest);
    ASSERT_TRUE(AnswerOf(net, TRS232Net::kInBufSize));
    std::vector<std::uint8_t> large(1000, 0xAA);
    EXPECT_EQ(net.ReadData(large), TRS232Net::kInBufSize);
    EXPECT_EQ(large[TRS232Net::kInBufSize], 0xAA) << "nothing written past what was received";
}

TEST(RS232Net, APortThatCannotBeOpenedFails)
{
    TTestLog log;
    TRS232Net net;
    net.SetParam(SerialMeter(QStringLiteral("/nonexistent/ttyX")));
    EXPECT_EQ(net.Connect(), -1);
    EXPECT_TRUE(log.Contains("Ошибка открытия COM порта."));
    EXPECT_EQ(net.WriteData(kDataRequest), -1);
}

TEST(SimpleRS232Net, OpensAt115200WhateverTheRecordSaysAndReadsConsume)
{
    TSimProcess sim({"--telegram-size", "80"});
    ASSERT_TRUE(sim.Running());
    TSimpleRS232Net net;
    net.SetParam(SerialMeter(sim.Line(), 1, br2400, prEven));
    ASSERT_EQ(net.Connect(), 0);
    ASSERT_EQ(net.WriteData(kDataRequest), 5);

    std::array<std::uint8_t, 601> buffer{};
    // A read ends early: 80 bytes come long before its 300 + 10 * 600 ms.
    EXPECT_EQ(net.ReadSimple(buffer, 600), 80);
    EXPECT_EQ(buffer[0], 0x68);
    EXPECT_EQ(net.ReadSimple(buffer, 10), 0) << "the answer was consumed";
    EXPECT_EQ(sim.Log().filter("line set to 115200 baud, 1 stop bit").size(), 1);

    std::vector<std::uint8_t> small(4);
    net.WriteData(kDataRequest);
    EXPECT_EQ(net.ReadSimple(small, 100), 4) << "never more than the destination holds";
}

TEST(SimpleRS232Net, AClosedPortReadsAndWritesNothing)
{
    TTestLog log;
    TSimpleRS232Net net;
    net.SetParam(SerialMeter(QStringLiteral("/nonexistent/ttyX")));
    EXPECT_EQ(net.Connect(), -1);
    EXPECT_TRUE(log.Contains("Ошибка открытия COM порта."));
    std::array<std::uint8_t, 8> buffer{};
    EXPECT_EQ(net.WriteData(kDataRequest), 0);
    EXPECT_EQ(net.ReadSimple(buffer, 8), 0);
}

TEST(SerialPorts, NamesOpenDevicesInDevOrAsGiven)
{
    const std::pair<const char *, const char *> cases[] = {
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {" ttyS1 ", "/dev/ttyS1"},
        {"/tmp/glt2", "/tmp/glt2"},
    };
    for (const auto &[name, path] : cases)
        EXPECT_EQ(SerialPortPath(QString::fromLatin1(name)), QString::fromLatin1(path)) << name;

    EXPECT_TRUE(SerialPortNames(QStringLiteral("/tmp/glt2")).contains(QStringLiteral("/tmp/glt2")));
    EXPECT_FALSE(SerialPortNames(QString()).contains(QString()));
}

} // namespace
