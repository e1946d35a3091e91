#include "services/IntervalSchedule.h"
#include "storage/CounterDB.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

namespace {

class IntervalScheduleTest : public ::testing::Test {
protected:
    void Schedule(qint64 id, int period, int hour, int minute)
    {
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO INTERVALS (CID, PERIOD, PERIOD_H, PERIOD_M) VALUES (%1, %2, %3, %4);")
                                     .arg(id).arg(period).arg(hour).arg(minute));
    }
    QList<qint64> DueAt(int day, int hour, int minute) { return CountersDueAt(FFile.Db(), {day, hour, minute}); }
    QList<qint64> DueEvery(qint64 minutes) { return CountersDueEvery(FFile.Db(), minutes); }

    TTestLog FLog;
    TTestDatabase FFile;
};

TEST_F(IntervalScheduleTest, TicksQueueDailyAndMonthlySchedulesOnTheirMinuteOnly)
{
    Schedule(1, 0, 8, 0);     // every day at 08:00
    Schedule(2, 2, 3, 30);    // the 1st of each month at 03:30
    Schedule(3, 1, 8, 0);     // every 0 minutes: the tick ignores it, whatever its hour
    struct {
        int day, hour, minute;
        QList<qint64> due;
    } const cases[] = {
        {1, 8, 0, {1}},  {17, 8, 0, {1}}, {31, 8, 0, {1}}, {17, 8, 1, {}}, {17, 20, 0, {}},
        {1, 3, 30, {2}}, {2, 3, 30, {}},  {1, 3, 31, {}},  {1, 15, 30, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DueAt(c.day, c.hour, c.minute), c.due) << c.day << " " << c.hour << ":" << c.minute;
}

TEST_F(IntervalScheduleTest, MinutePeriodsFollowTheCountSince2017)
{
    Schedule(4, 1, 23, 15);   // every 15 minutes; the stored hour does not matter
    Schedule(5, 1, 0, 0);     // a period of 0 never queues
    Schedule(6, 0, 0, 15);    // daily: not a minute period
    EXPECT_EQ(MinutesSince2017(QDateTime(QDate(2017, 1, 1), QTime(0, 0))), 0);
    EXPECT_EQ(MinutesSince2017(QDateTime(QDate(2017, 1, 2), QTime(0, 14, 59))), 1440 + 14);
    for (qint64 minutes : {0LL, 15LL, 30LL, 1440LL * 365 + 45})
        EXPECT_EQ(DueEvery(minutes), QList<qint64>{4}) << minutes;
    for (qint64 minutes : {1LL, 14LL, 16LL, 1440LL * 365 + 44})
        EXPECT_TRUE(DueEvery(minutes).isEmpty()) << minutes;
}

TEST_F(IntervalScheduleTest, SavingReplacesTheScheduleOfEveryMeter)
{
    Schedule(7, 0, 1, 1);
    SaveIntervals(FFile.Db(), {7, 8}, true, 2, QStringLiteral("3"), QStringLiteral("30"));
    for (qint64 id : {7, 8}) {
        const TInterval stored = LoadInterval(FFile.Db(), id);
        EXPECT_TRUE(stored.exists);
        EXPECT_EQ((QList<int>{stored.period, stored.hour, stored.minute}), (QList<int>{2, 3, 30}));
    }
    SaveIntervals(FFile.Db(), {7}, false, 0, QStringLiteral("8"), QStringLiteral("0"));
    EXPECT_FALSE(LoadInterval(FFile.Db(), 7).exists);
    EXPECT_TRUE(LoadInterval(FFile.Db(), 8).exists);
}

TEST_F(IntervalScheduleTest, AnHourThatIsNotANumberStoresNoScheduleAndIsLogged)
{
    Schedule(9, 0, 8, 0);
    for (const QString &hour : {QStringLiteral("8; DROP TABLE COUNTER"), QString()}) {
        SaveIntervals(FFile.Db(), {9}, true, 0, hour, QStringLiteral("0"));
        EXPECT_FALSE(LoadInterval(FFile.Db(), 9).exists);
        EXPECT_TRUE(FLog.Contains(QStringLiteral("Интервал чтения не записан: не число \"%1\".").arg(hour)));
    }
}

} // namespace
