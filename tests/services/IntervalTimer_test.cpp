#include "services/IntervalTimer.h"
#include "services/ReadingClaim.h"
#include "storage/CounterDB.h"
#include "storage/SqlText.h"

#include "SimProcess.h"
#include "support/Loopback.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

namespace {

constexpr int kMeter = 7;

// A database with GLT-2 meters and the interval service on it.
class IntervalTimerTest : public ::testing::Test {
protected:
    // A GLT-2 meter at bus address 1 on the simulator's terminal.
    void AddMeter(qint64 id, const TSimProcess &sim, int kind = 1)
    {
        AddMeter(id, 1, QStringLiteral("COMPORT"), QuotedStr(sim.Line()), kind);
    }
    // A GLT-2 meter at bus address 1 on TCP/IP at the local port.
    void AddTcpMeter(qint64 id, quint16 port)
    {
        AddMeter(id, 3, QStringLiteral("IP4PORT, IP4ADRES"), QStringLiteral("%1, '127.0.0.1'").arg(port));
    }
    void AddMeter(qint64 id, int lineType, const QString &column, const QString &value, int kind = 1)
    {
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS, PARITY, DATABITS, "
                                                "STOPBITS, BOUDRATE, DTR, RTS, LINETYPE, %1) "
                                                "VALUES (%2, 0, %5, 'Котельная %2', '0', 1, 0, 3, 0, 7, 0, 0, %3, %4);")
                                     .arg(column).arg(id).arg(lineType).arg(value).arg(kind));
    }
    void EveryMinute(qint64 id)
    {
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO INTERVALS (CID, PERIOD, PERIOD_H, PERIOD_M) VALUES (%1, 1, 0, 1);").arg(id));
    }
    // Queues meters as the main window's command does.
    void Queue(std::initializer_list<qint64> ids)
    {
        for (qint64 id : ids)
            FTimer.AddCounter(id);
        FTimer.StartRead();
    }
    // Waits until everything handed over is read.
    bool Done() { return WaitFor([&] { return FTimer.Idle(); }, 120000); }
    QString Rows(const char *table, const char *what = "COUNT(*)")
    {
        return FFile.Value(QStringLiteral("SELECT %1 FROM %2 WHERE CID=%3;").arg(QLatin1String(what), QLatin1String(table)).arg(kMeter));
    }

    TTestLog FLog;
    TTestDatabase FFile;
    TIntervalTimer FTimer{&FFile.Db()};
};

TEST_F(IntervalTimerTest, AScheduledMeterIsReadInTheBackgroundAndEachDateIsStoredOnce)
{
    const std::uint16_t port = TLoopback::FreePort();
    TSimProcess sim({"--tcp", QString::number(port), "--model", "glt2", "--now", "2024-02-28 14:23", "--days", "3",
                     "--hours", "4"});
    ASSERT_TRUE(sim.Running());
    AddTcpMeter(kMeter, port);
    EveryMinute(kMeter);

    FTimer.start();   // the first run counts the minute periods at once
    ASSERT_TRUE(Done());
    EXPECT_EQ(Rows("GLT2REALDATA"), QStringLiteral("1"));
    EXPECT_EQ(Rows("GLT2DAYSDATA"), QStringLiteral("3"));
    EXPECT_EQ(Rows("GLT2HOURSDATA"), QStringLiteral("4"));
    EXPECT_FALSE(FFile.Value("SELECT LASTREAD FROM COUNTER WHERE ID=7;").isEmpty());

    FTimer.AddTime(28, 14, 24);   // the next minute: read again, nothing twice
    ASSERT_TRUE(Done());
    EXPECT_EQ(FLog.Rows().filter(QStringLiteral("Окончено чтение даных по прибору \"Котельная 7")).size(), 2);
    EXPECT_EQ(Rows("GLT2REALDATA"), QStringLiteral("1"));   // the simulator's clock stands still
    EXPECT_EQ(Rows("GLT2DAYSDATA"), QStringLiteral("3"));
    EXPECT_EQ(Rows("GLT2DAYSDATA", "COUNT(DISTINCT DT)"), QStringLiteral("3"));
    EXPECT_EQ(Rows("GLT2HOURSDATA"), QStringLiteral("4"));
    EXPECT_EQ(Rows("GLT2HOURSDATA", "COUNT(DISTINCT DT)"), QStringLiteral("4"));
}

TEST_F(IntervalTimerTest, AGlt2V3MeterIsReadWithItsOwnProtocolAndStoredInItsTables)
{
    TSimProcess sim({"--model", "glt2v3", "--now", "2024-02-28 14:23", "--days", "3", "--hours", "5"});
    ASSERT_TRUE(sim.Running());
    AddMeter(kMeter, sim, 7);
    FTimer.start();
    for (int reading = 0; reading < 2; ++reading) {
        Queue({kMeter});
        ASSERT_TRUE(Done());
    }
    EXPECT_EQ(Rows("GLT2V3DATA"), QStringLiteral("2"));   // current values: one row a reading
    EXPECT_EQ(Rows("GLT2V3DATADAY"), QStringLiteral("3"));
    EXPECT_EQ(Rows("GLT2V3DATAHOUR"), QStringLiteral("5"));
    EXPECT_EQ(Rows("GLT2DAYSDATA"), QStringLiteral("0"));
}

TEST_F(IntervalTimerTest, QueueEntriesThatCannotBeReadAreLoggedAndTheNextMeterIsStillRead)
{
    TSimProcess sim({"--model", "glt2", "--now", "2024-02-28 14:23", "--days", "1", "--hours", "1"});
    ASSERT_TRUE(sim.Running());
    AddMeter(kMeter, sim);
    AddMeter(8, 1, QStringLiteral("COMPORT"), QStringLiteral("'/dev/nivar-no-such-port'"));
    AddMeter(9, 2, QStringLiteral("LINEID"), QStringLiteral("55"));   // a modem that is not there
    AddMeter(10, sim);
    const TReadingClaim view(10);   // its tab reads it right now
    FTimer.start();
    ASSERT_TRUE(Done());   // nothing is scheduled

    Queue({999, 8, 9, 10, kMeter});
    ASSERT_TRUE(Done());
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Прибор с кодом 999 не найден: чтение пропущено.")));
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Окончено чтение даных по прибору \"Котельная 8")));
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Модем прибора \"Котельная 9\" не найден.")));
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Прибор \"Котельная 10\" [0] уже читается: повторное чтение не начато.")));
    EXPECT_FALSE(FLog.Contains(QStringLiteral("Окончено чтение даных по прибору \"Котельная 10")));
    EXPECT_EQ(Rows("GLT2DAYSDATA"), QStringLiteral("1"));
    EXPECT_EQ(Rows("GLT2HOURSDATA"), QStringLiteral("1"));
}

TEST_F(IntervalTimerTest, StoppingEndsTheReadingInProgress)
{
    TSimProcess sim({"--model", "glt2", "--now", "2024-02-28 14:23", "--days", "200", "--hours", "2000"});
    ASSERT_TRUE(sim.Running());
    AddMeter(kMeter, sim);
    FTimer.start();
    Queue({kMeter});
    ASSERT_TRUE(WaitFor([&] { return Rows("GLT2DAYSDATA") != QStringLiteral("0"); }, 60000));
    FTimer.Stop();
    EXPECT_TRUE(FTimer.isFinished());
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Окончено чтение даных по прибору \"Котельная 7")));
}

} // namespace
