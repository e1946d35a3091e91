#include "storage/CounterDB.h"
#include "storage/DatabaseError.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int id : {1, 2, 3})
            Db().UpdateIBQueryValues("INSERT INTO COUNTER (ID, NAME) VALUES (?, ?);", {id, QStringLiteral("n%1").arg(id)});
    }
    QString Count() { return FFile.Value("SELECT COUNT(*) FROM COUNTER;"); }
    TCounterDB &Db() { return FFile.Db(); }
    TTestDatabase FFile;
};

TEST_F(TransactionTest, StatementsStandOrFallTogether)
{
    {
        const auto work = Db().BeginTransaction();
        EXPECT_EQ(work->Execute("DELETE FROM COUNTER WHERE ID<?;", {3}), 2);
        EXPECT_THROW(work->Execute("DELETE FROM NOSUCHTABLE;", {}), EDatabaseError);
    }   // not committed: rolled back
    EXPECT_EQ(Count(), QStringLiteral("3"));

    {
        const auto work = Db().BeginTransaction();
        EXPECT_EQ(work->Execute("UPDATE COUNTER SET NAME=? WHERE ID=?;", {QStringLiteral("x'; --"), 1}), 1);
        EXPECT_EQ(work->Execute("DELETE FROM COUNTER WHERE ID=?;", {9}), 0);
        work->Commit();
        EXPECT_THROW(work->Execute("DELETE FROM COUNTER;", {}), EDatabaseError) << "it has ended";
    }
    EXPECT_EQ(FFile.Value("SELECT NAME FROM COUNTER WHERE ID=1;"), QStringLiteral("x'; --"));
    // The layer goes on as before.
    Db().UpdateIBQuery("DELETE FROM COUNTER WHERE ID=3;");
    EXPECT_EQ(Count(), QStringLiteral("2"));
}

TEST_F(TransactionTest, ItsThreadIsRefusedOtherCallsAndOtherThreadsWait)
{
    std::future<QString> other;
    std::atomic<bool> started{false};
    {
        const auto work = Db().BeginTransaction();
        work->Execute("DELETE FROM COUNTER WHERE ID=?;", {1});
        EXPECT_THROW(Db().UpdateIBQuery("DELETE FROM COUNTER;"), EDatabaseError);
        EXPECT_THROW(TSelect(Db(), "SELECT COUNT(*) FROM COUNTER;"), EDatabaseError);
        EXPECT_THROW(Db().BeginTransaction(), EDatabaseError);
        other = std::async(std::launch::async, [&] {
            started = true;
            TSelect q(Db(), "SELECT COUNT(*) FROM COUNTER;");
            return q->Fields(0).AsTrimmed();
        });
        while (!started)
            std::this_thread::yield();
        EXPECT_EQ(other.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
            << "another thread read while the transaction was open";
        work->Execute("DELETE FROM COUNTER WHERE ID=?;", {2});
        work->Commit();
    }
    EXPECT_EQ(other.get(), QStringLiteral("1")) << "it saw the transaction whole or not at all";
}

} // namespace
