#include "acquisition/KELD030Net.h"
#include "acquisition/Keld030Packet.h"

#include "support/Loopback.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

std::vector<std::uint8_t> Hex(const char *hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    return {bytes.begin(), bytes.end()};
}

QByteArray Wire(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Device bytes and the data packet that carries them.
struct TPacketCase {
    const char *payload;
    const char *wire;
};
const TPacketCase kPackets[] = {
    {"E5", "10010000101F28001002E51003DB30"},
    {"105B015C16", "10010000101F2800100210105B015C161003DD9A"},   // 10 first: doubled
    {"6810", "10010000101F28001002681010" "1003D507"},             // 10 last: doubled before the end mark
    {"", "10010000101F280010021003FEBB"},
};

TEST(Keld030Packet, TheConnectPacketCarriesTheCrcOfItsBytesTwoToEleven)
{
    const std::span<const std::uint8_t> packet = kKeld030ConnectPacket;
    EXPECT_EQ(Keld030Crc(packet.subspan(2, 10)), 0xF52B);
    EXPECT_TRUE(Keld030Complete(packet));
}

TEST(Keld030Packet, PayloadTenIsDoubledOnTheWireAndSingleAfterReading)
{
    for (const TPacketCase &c : kPackets) {
        SCOPED_TRACE(c.payload);
        const std::vector<std::uint8_t> payload = Hex(c.payload);
        const std::vector<std::uint8_t> wire = Hex(c.wire);
        EXPECT_EQ(Keld030Packet(payload), wire);
        ASSERT_TRUE(Keld030Complete(wire));
        std::array<std::uint8_t, 601> read{};
        const int n = Keld030Unstuff(wire, read);
        EXPECT_EQ(std::vector(read.begin(), read.begin() + n), payload);
    }
}

TEST(Keld030Packet, APacketNotWholeIsNotComplete)
{
    const std::vector<std::uint8_t> wire = Hex(kPackets[1].wire);
    for (std::size_t size = 0; size < wire.size(); ++size)
        EXPECT_FALSE(Keld030Complete(std::span(wire).first(size))) << size << " bytes";
    std::vector<std::uint8_t> damaged = wire;
    damaged[11] ^= 0x01;
    EXPECT_FALSE(Keld030Complete(damaged));
    // A destination too small takes what fits and no more.
    std::array<std::uint8_t, 2> small{};
    EXPECT_EQ(Keld030Unstuff(wire, small), 2);
    EXPECT_EQ(small[0], 0x10);
}

// The transport on the accepted end of a loopback connection, the test
// playing the adapter on the other.
class Keld030Net : public ::testing::Test {
protected:
    void SetUp() override
    {
        FAdapter = FLoopback.Connect();
        net.FClientSocket = FLoopback.Accept();
        ASSERT_GE(net.FClientSocket, 0);
    }

    // Sends a request and takes it off the wire: the receive count is clear.
    void Request()
    {
        net.WriteData(std::vector<std::uint8_t>{0x10, 0x5B, 0x01, 0x5C, 0x16});
        const QByteArray packet = QByteArray::fromHex(kPackets[1].wire);
        EXPECT_EQ(TLoopback::Receive(FAdapter, packet.size()), packet);
    }

    TLoopback FLoopback;
    int FAdapter = -1;
    TKELD030Net net;
    std::array<std::uint8_t, 601> answer{};
};

TEST_F(Keld030Net, OpensWithTheConnectPacketAndReadsOnlyWholePackets)
{
    // The reply the transport reads and discards, already waiting.
    TLoopback::Send(FAdapter, QByteArray::fromHex("10010000101F3E1002011003C21B"));
    ASSERT_EQ(net.Connect(), 0);
    const QByteArray connect = Wire({kKeld030ConnectPacket.begin(), kKeld030ConnectPacket.end()});
    EXPECT_EQ(TLoopback::Receive(FAdapter, connect.size()), connect);

    struct TCase {
        const char *name;
        QByteArray sent;
        const char *expected;   // device bytes; empty: nothing taken
    };
    const QByteArray whole = QByteArray::fromHex(kPackets[2].wire);
    QByteArray badCrc = whole;
    badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 0xFF);
    // A packet that cannot fit the 601-byte buffer, CRC and all.
    const std::vector<std::uint8_t> big = Keld030Packet(std::vector<std::uint8_t>(700, 0x42));
    const TCase cases[] = {
        {"whole", QByteArray::fromHex(kPackets[0].wire), "E5"},
        {"ending in 10", whole, "6810"},
        {"wrong CRC", badCrc, ""},
        {"truncated", whole.first(whole.size() - 3), ""},
        {"larger than the buffer", Wire(big), ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Request();
        TLoopback::Send(FAdapter, c.sent);
        const int n = net.ReadData(answer);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(answer.data()), n), QByteArray::fromHex(c.expected));
    }

    // A packet in two segments gives nothing until the second has come.
    Request();
    TLoopback::Send(FAdapter, whole.first(5));
    EXPECT_EQ(net.ReadData(answer), 0);
    TLoopback::Send(FAdapter, whole.sliced(5));
    int n = 0;
    ASSERT_TRUE(WaitFor([&] { return (n = net.ReadData(answer)) > 0; }, 5000));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(answer.data()), n), QByteArray::fromHex("6810"));

    // A late packet and the answer arriving together: both are read, in order.
    Request();
    TLoopback::Send(FAdapter, QByteArray::fromHex(kPackets[0].wire) + badCrc + whole);
    ASSERT_TRUE(WaitFor([&] { return (n = net.ReadData(answer)) == 3; }, 5000));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(answer.data()), n), QByteArray::fromHex("E56810"));
}

TEST(Keld030NetAlone, WithoutAnAcceptedConnectionConnectRaises)
{
    TKELD030Net net;
    EXPECT_THROW(net.Connect(), ESocketError);
}

} // namespace
