// A GLT-2 reading over each line that is not a direct serial line: through
// a modem, over TCP/IP and through a KELD-030 adapter.

#include "protocols/glt2/Glt2.h"

#include "acquisition/KELD030Net.h"
#include "core/Settings.h"
#include "SimProcess.h"
#include "support/CounterRun.h"
#include "support/Loopback.h"
#include "support/SerialMeter.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"
#include "support/TestWait.h"

#include <QElapsedTimer>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

constexpr const char *kNow = "2024-02-28 14:23";
constexpr int kCurrentAndDays = 1 | 2;

class Glt2Lines : public ::testing::Test {
protected:
    void SetUp() override
    {
        TTestSettings::Change([](TGLT2Opt &opt) {
            opt.Reads = kCurrentAndDays;
            opt.DayLimit = 2;
            opt.cMBUS = false;
        });
    }

    static QStringList SimArguments(const QStringList &line)
    {
        return QStringList{"--model", "glt2", "--now", kNow, "--days", "3", "--hours", "3"} + line;
    }

    static PCounterData Meter(std::int16_t lineType)
    {
        PCounterData meter = SerialMeter(QString());
        meter->LineType = lineType;
        return meter;
    }

    // A reader that calls the simulator's modem.
    static TGlt2 *ModemReader(const TSimProcess &sim)
    {
        auto *reader = new TGlt2(TransportCode(ltModem));
        reader->FCData = Meter(ltModem);
        reader->FCData->phone = QStringLiteral("5551234");
        reader->FMData.comport = sim.Line();
        return reader;
    }

    // Runs the reader to its end; "table date" of each record delivered.
    static QStringList Read(TGlt2 *reader, bool &error, int budget = 5000)
    {
        reader->FmaxTimeOut = budget;
        QStringList delivered;
        reader->SetAddDataCallBack([&](const TGLT2RealRec &r, std::int64_t, std::uint16_t table, const TRazrb &) {
            delivered << QStringLiteral("%1 %2").arg(table).arg(r.DandT.toString("dd.MM HH:mm"));
        });
        const bool ended = RunToEnd<TGlt2>(reader, [&](TGlt2 &r) { error = r.FError; });
        EXPECT_TRUE(ended);
        return delivered;
    }

    static QStringList Expected() { return {"1 28.02 14:23", "2 28.02 00:00", "2 27.02 00:00"}; }
    static QString EndRow() { return QStringLiteral("Окончено чтение даных по прибору \"Котельная 1:[0020123456]\" ."); }

    TTestSettings FSettings;
    TTestLog log;
};

TEST_F(Glt2Lines, ThroughAModemTheReadingDialsReadsAndHangsUp)
{
    TSimProcess sim(SimArguments({"--modem", "5551234", "--dial-time", "200"}));
    ASSERT_TRUE(sim.Running());
    TGlt2 *reader = ModemReader(sim);
    bool error = true;
    EXPECT_EQ(Read(reader, error), Expected());
    EXPECT_FALSE(error);
    EXPECT_EQ(log.Rows().last(), EndRow());
    QStringList hangUp;
    for (const QString &line : sim.Log())
        if (line.contains("escape sequence") || line.contains("AT command AT"))
            hangUp << (line.contains("escape") ? QStringLiteral("+++") : line.section("AT command ", 1).trimmed());
    EXPECT_EQ(hangUp.mid(6), (QStringList{"ATDT5551234", "+++", "ATH0", "AT", "ATZ", "AT"}));
}

TEST_F(Glt2Lines, ACarrierLostMidReadingEndsItWithItsOwnError)
{
    TSimProcess sim(SimArguments({"--modem", "5551234", "--dial-time", "0", "--modem-echo", "off", "--modem-drop", "4"}));
    ASSERT_TRUE(sim.Running());
    TGlt2 *reader = ModemReader(sim);
    bool error = false;
    EXPECT_TRUE(Read(reader, error, 500).isEmpty());
    EXPECT_TRUE(error);
    const QStringList rows = log.Rows();
    EXPECT_TRUE(rows.contains("Модем сообщил о разрыве связи: чтение прервано по прибору \"Котельная 1:[0020123456]\" ."));
    EXPECT_EQ(rows.last(), EndRow());
    EXPECT_EQ(sim.Received("AT command ATH0"), 1) << "hung up all the same";
}

TEST_F(Glt2Lines, OverTcpIpTheReadingIsThatOfASerialLine)
{
    const std::uint16_t port = TLoopback::FreePort();
    TSimProcess sim(SimArguments({"--tcp", QString::number(port)}));
    ASSERT_TRUE(sim.Running());
    auto *reader = new TGlt2(TransportCode(ltTCPIP));
    reader->FCData = Meter(ltTCPIP);
    reader->FCData->TCPIP = QStringLiteral("127.0.0.1");
    reader->FCData->TCPIPPort = port;
    bool error = true;
    EXPECT_EQ(Read(reader, error), Expected());
    EXPECT_FALSE(error);
    EXPECT_EQ(log.Rows().last(), EndRow());
}

TEST_F(Glt2Lines, ThroughAKeld030AdapterDamagedAndSplitPacketsAreOvercome)
{
    TLoopback server;   // the push server's end
    TSimProcess sim(SimArguments({"--keld030", QStringLiteral("127.0.0.1:%1").arg(server.Port()), "--keld-fault",
                                  "crc:2", "--keld-fault", "split:5", "--split-pause", "700"}));
    ASSERT_TRUE(sim.Running());
    const int accepted = server.Accept();
    ASSERT_GE(accepted, 0);
    auto *reader = new TGlt2(TransportCode(ltKELD030IP));
    reader->FCData = Meter(ltKELD030IP);
    auto adapter = std::make_unique<TKELD030Net>();
    adapter->FClientSocket = accepted;
    reader->SetTransport(std::move(adapter));
    bool error = true;
    EXPECT_EQ(Read(reader, error, 2000), Expected());
    EXPECT_FALSE(error);
    EXPECT_EQ(log.Rows().last(), EndRow());
    EXPECT_EQ(sim.Log().filter("adapter: connect packet").size(), 1);
    EXPECT_EQ(sim.Log().filter("CRC damaged").size(), 1);
}

// Stop while the reading waits: on a meter that says nothing, and on a
// modem still dialling. Either way the reading ends at once, not after its
// answer budget and retries, and a call being dialled is given up.
TEST_F(Glt2Lines, StopEndsAReadingThatWaitsAtOnce)
{
    const struct {
        const char *name;
        QStringList device;
        bool modem;
        const char *waiting;   // what the device has seen once the reading waits
    } cases[] = {
        {"silent meter", {"--fault", "silence"}, false, " <- "},
        {"dialling modem", {"--modem", "5551234", "--dial-time", "60000"}, true, "ATDT5551234"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSimProcess sim(SimArguments(c.device));
        ASSERT_TRUE(sim.Running());
        TGlt2 *reader = c.modem ? ModemReader(sim) : new TGlt2(TTransport::Serial);
        if (!c.modem)
            reader->FCData = SerialMeter(sim.Line());
        bool ended = false;
        reader->SetTerminateCallBack([&](TAbstructCounter &) { ended = true; });
        QPointer<QObject> alive(reader);
        reader->ReadAllData();
        ASSERT_TRUE(WaitFor([&] { return sim.Log().filter(QLatin1String(c.waiting)).size() > 0; }, 60000));
        QElapsedTimer clock;
        clock.start();
        reader->StopRead();
        ASSERT_TRUE(WaitFor([&] { return ended && alive.isNull(); }, 60000));
        EXPECT_LT(clock.elapsed(), 1500);
        EXPECT_EQ(log.Rows().last(), EndRow());
        EXPECT_FALSE(log.Contains(QStringLiteral("Ошибка подключения к модему"))) << "a stop is not a modem failure";
        if (c.modem) {
            EXPECT_TRUE(WaitFor([&] { return sim.Log().filter("dialling given up").size() > 0; }, 5000))
                << "the call being dialled is given up";
        }
    }
}

} // namespace
