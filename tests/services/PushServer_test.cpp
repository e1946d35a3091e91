// KELD-030 adapters played by the simulator connect to a real push server
// on the loopback interface; what they deliver lands in a real database.

#include "services/PushServer.h"
#include "services/ReadingClaim.h"

#include "SimProcess.h"
#include "support/ReadingTest.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <QDir>

#include <algorithm>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kReadingMs = 120000;
const QStringList kArchives{"--now", "2024-02-28 14:23", "--days", "3", "--hours", "5"};

// An adapter that connects and then says nothing the server understands.
class TSilentAdapter {
public:
    explicit TSilentAdapter(std::uint16_t port) : FSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(FSocket, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    ~TSilentAdapter() { Leave(); }

    void Send(const QByteArray &bytes) const { ::send(FSocket, bytes.constData(), bytes.size(), MSG_NOSIGNAL); }
    // Whether the server closed the connection within timeoutMs.
    bool Closed(int timeoutMs) const
    {
        return WaitFor([this] {
            char byte;
            return ::recv(FSocket, &byte, 1, MSG_DONTWAIT) == 0;
        }, timeoutMs);
    }
    void Leave()
    {
        if (FSocket >= 0)
            ::close(FSocket);
        FSocket = -1;
    }

private:
    int FSocket;
};

class PushServer : public TReadingTest {
protected:
    void SetUp() override
    {
        Settings(1 | 2 | 4);
        ASSERT_TRUE(FServer.Listen(0));
        FServer.start();
    }
    void TearDown() override { FServer.Stop(); }

    // Plays the device behind an adapter until the server ended the
    // connection (and every connection before it).
    bool Push(const QStringList &device)
    {
        const int before = FServer.Accepted();
        TSimProcess sim(device + kArchives + QStringList{"--keld030", QStringLiteral("127.0.0.1:%1").arg(FServer.Port())});
        return sim.Running()
               && WaitFor([&] { return FServer.Accepted() > before && FServer.Connections() == 0; }, kReadingMs);
    }

    QString Value(const QString &query) { return FFile.Value(query); }

    TTestDatabase FFile;
    TTestLog FLog;
    TPushServer FServer{&FFile.Db()};
};

TEST_F(PushServer, UnknownGlt2BecomesANewTopLevelMeterWithItsArchives)
{
    ASSERT_TRUE(Push({"--model", "glt2", "--address", "7"}));

    EXPECT_EQ(Value("SELECT COUNT(*) FROM COUNTER WHERE TYPE<>0;"), "1");
    EXPECT_EQ(Value("SELECT TYPE || '/' || NODE || '/' || ADDRESS || '/' || LINETYPE || '/' || TRIM(NAME) FROM COUNTER;"),
              "1/0/254/1/ГЛТ-2");
    const QString id = Value("SELECT ID FROM COUNTER;");
    const QString number = Value("SELECT TRIM(NUMBER) FROM COUNTER;");
    EXPECT_EQ(number.size(), 10);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2REALDATA WHERE CID=" + id), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2DAYSDATA WHERE CID=" + id), "3");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2HOURSDATA WHERE CID=" + id), "5");
    EXPECT_EQ(Value("SELECT OCTET_LENGTH(BDATA) FROM BIGDATA WHERE TYPE=3 AND CID=" + id), "140");
    EXPECT_TRUE(FLog.Contains("Старт обработки прибора [" + number + "]"));
}

TEST_F(PushServer, KnownZmv1KeepsItsRowAndItsConfigurationType)
{
    FFile.Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NODE, NAME, TYPE, NUMBER, ADDRESS, LINETYPE) VALUES "
                             "(40, 3, 'Насосная', 6, '0061000042', 1, 3);");
    FFile.Db().UpdateIBQuery("INSERT INTO BIGDATA (CID, TYPE, BID) VALUES (40, 6, 1);");

    ASSERT_TRUE(Push({"--model", "zmv1", "--serial", "61000042"}));

    EXPECT_EQ(Value("SELECT COUNT(*) FROM COUNTER;"), "1");
    EXPECT_EQ(Value("SELECT NODE || '/' || TYPE || '/' || ADDRESS || '/' || LINETYPE || '/' || TRIM(NAME) FROM COUNTER;"),
              "3/6/1/3/Насосная");
    EXPECT_EQ(Value("SELECT OCTET_LENGTH(BDATA) FROM BIGDATA WHERE CID=40 AND TYPE=6;"), "140");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM BIGDATA WHERE TYPE=3;"), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2DAYSDATA WHERE CID=40;"), "3");
}

TEST_F(PushServer, Glt2V3IsReadAndStoredWhileASilentAdapterWaits)
{
    TSilentAdapter silent(FServer.Port());
    silent.Send(QByteArray(64, '\x10'));
    ASSERT_TRUE(WaitFor([&] { return FServer.Connections() == 1; }));

    const int before = FServer.Accepted();
    TSimProcess sim(QStringList{"--model", "glt2v3", "--serial", "30999001"} + kArchives
                    + QStringList{"--keld030", QStringLiteral("127.0.0.1:%1").arg(FServer.Port())});
    ASSERT_TRUE(sim.Running());
    ASSERT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM GLT2V3DATAHOUR;") == "5"; }, kReadingMs));
    ASSERT_TRUE(WaitFor([&] { return FServer.Accepted() > before && FServer.Connections() == 1; }, kReadingMs));

    EXPECT_EQ(Value("SELECT TYPE || '/' || NODE || '/' || ADDRESS || '/' || TRIM(NUMBER) FROM COUNTER;"),
              "8/0/254/0030999001");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2V3DATA;"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2V3DATADAY;"), "3");
    EXPECT_EQ(Value("SELECT OCTET_LENGTH(BDATA) FROM BIGDATA WHERE TYPE=7;"), "308");

    // The silent one is still held, whatever it sent, until it leaves.
    EXPECT_FALSE(silent.Closed(0));
    silent.Leave();
    EXPECT_TRUE(WaitFor([&] { return FServer.Connections() == 0; }));
}

TEST_F(PushServer, ASecondPushStoresEachDateOnce)
{
    ASSERT_TRUE(Push({"--model", "glt2"}));
    ASSERT_TRUE(Push({"--model", "glt2"}));

    EXPECT_EQ(Value("SELECT COUNT(*) FROM COUNTER;"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2DAYSDATA;"), "3");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2HOURSDATA;"), "5");
    // The device clock stands still: its current values are of one date too.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2REALDATA;"), "1");
}

TEST_F(PushServer, AnAdapterLeavingMidArchiveKeepsWhatWasStored)
{
    {
        TSimProcess sim(QStringList{"--model", "glt2", "--now", "2024-02-28 14:23", "--days", "30", "--hours", "5",
                                    "--keld030", QStringLiteral("127.0.0.1:%1").arg(FServer.Port())});
        ASSERT_TRUE(sim.Running());
        ASSERT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM GLT2DAYSDATA;").toInt() >= 2; }, kReadingMs));
    }   // the adapter is gone
    ASSERT_TRUE(WaitFor([&] { return FServer.Connections() == 0; }, kReadingMs));
    const int kept = Value("SELECT COUNT(*) FROM GLT2DAYSDATA;").toInt();
    EXPECT_GE(kept, 2);
    EXPECT_LT(kept, 30);
    EXPECT_EQ(Value("SELECT COUNT(DISTINCT DT) FROM GLT2DAYSDATA;").toInt(), kept);
}

int OpenDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

TEST(PushServerLoad, AStormOfConnectDisconnectsLeavesNoThreadOrSocket)
{
    constexpr int kStorm = 60;
    TTestDatabase file;
    file.Value("SELECT COUNT(*) FROM COUNTER;");   // the database is open before counting
    TPushServer server(&file.Db());
    ASSERT_TRUE(server.Listen(0));
    server.start();
    // One connection first: what lives as long as the process (the log
    // thread) is there before counting.
    TSilentAdapter(server.Port()).Leave();
    ASSERT_TRUE(WaitFor([&] { return server.Accepted() == 1 && server.Connections() == 0; }, 60000));
    const int before = OpenDescriptors();
    for (int i = 1; i < kStorm; ++i) {
        TSilentAdapter adapter(server.Port());
        if (i % 2)
            adapter.Send("\x10\x01garbage");
    }
    EXPECT_TRUE(WaitFor([&] { return server.Accepted() == kStorm && server.Connections() == 0; }, 60000));
    EXPECT_TRUE(WaitFor([&] { return OpenDescriptors() == before; }));
    EXPECT_EQ(file.Value("SELECT COUNT(*) FROM COUNTER;"), "0");
}

// Idle connections that never named a device must not lock real adapters
// out: at the cap the longest-idle of them makes room.
TEST_F(PushServer, AtTheCapAnIdleConnectionMakesRoomForARealAdapter)
{
    std::vector<std::unique_ptr<TSilentAdapter>> idle;
    for (int i = 0; i < TPushServer::kMaxConnections; ++i)
        idle.push_back(std::make_unique<TSilentAdapter>(FServer.Port()));
    ASSERT_TRUE(WaitFor([&] { return FServer.Connections() == TPushServer::kMaxConnections; }, 60000));

    TSimProcess sim(QStringList{"--model", "glt2"} + kArchives
                    + QStringList{"--keld030", QStringLiteral("127.0.0.1:%1").arg(FServer.Port())});
    ASSERT_TRUE(sim.Running());
    ASSERT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM GLT2HOURSDATA;") == "5"; }, kReadingMs));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2DAYSDATA;"), "3");
    EXPECT_EQ(FServer.Evicted(), 1);
    EXPECT_EQ(FServer.Refused(), 0);
    EXPECT_TRUE(FLog.Contains("не назвавшее прибора, закрыто"));
    EXPECT_EQ(std::count_if(idle.begin(), idle.end(), [](const auto &a) { return a->Closed(0); }), 1);
}

// Only when every connection reads an identified meter is a newcomer refused.
TEST_F(PushServer, ANewcomerIsRefusedOnlyWhenEveryConnectionReads)
{
    TPushServer server(&FFile.Db(), 1);
    ASSERT_TRUE(server.Listen(0));
    server.start();
    // Slow enough to be reading still when the newcomer comes.
    TSimProcess sim({"--model", "glt2", "--now", "2024-02-28 14:23", "--days", "60", "--hours", "500",
                     "--reply-delay", "100", "--keld030", QStringLiteral("127.0.0.1:%1").arg(server.Port())});
    ASSERT_TRUE(sim.Running());
    ASSERT_TRUE(WaitFor([&] { return Value("SELECT COUNT(*) FROM GLT2REALDATA;") == "1"; }, kReadingMs));

    TSilentAdapter newcomer(server.Port());
    EXPECT_TRUE(newcomer.Closed(10000));
    EXPECT_EQ(server.Refused(), 1);
    EXPECT_EQ(server.Evicted(), 0);
    EXPECT_TRUE(FLog.Contains("отклонено"));
    EXPECT_EQ(server.Connections(), 1);
    server.Stop();
}

// A meter being read elsewhere (a view, the interval thread) is not read a
// second time over its adapter.
TEST_F(PushServer, AMeterBeingReadElsewhereIsLeftAlone)
{
    FFile.Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NODE, NAME, TYPE, NUMBER, ADDRESS, LINETYPE) VALUES "
                             "(40, 3, 'Насосная', 6, '0061000042', 1, 3);");
    const TReadingClaim view(40);
    ASSERT_TRUE(Push({"--model", "zmv1", "--serial", "61000042"}));
    EXPECT_TRUE(FLog.Contains("Прибор \"Насосная\" [0061000042] уже читается"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2REALDATA;"), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2DAYSDATA;"), "0");
}

} // namespace
