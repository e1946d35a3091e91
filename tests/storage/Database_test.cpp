#include "storage/CounterDB.h"
#include "core/DateText.h"
#include "storage/DatabaseError.h"
#include "storage/SqlText.h"

#include "support/TestDatabase.h"
#include "support/TestWait.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    TTestDatabase FFile;
    TCounterDB &Db() { return FFile.Db(); }
};

TEST_F(DatabaseTest, NullValuesReadAsEmptyZeroOrTheZeroDate)
{
    Db().UpdateIBQuery("INSERT INTO COUNTER (NAME) VALUES ('only a name');");
    TSelect q(Db(), "SELECT a.NAME, a.NUMBER, a.ADDRESS, a.RDLIST, a.LASTREAD, a.LINEID, a.PHONE "
                    "FROM COUNTER a;");
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("name").AsString(), QStringLiteral("only a name"));
    for (const char *column : {"NUMBER", "ADDRESS", "RDLIST", "LASTREAD", "LINEID", "PHONE"}) {
        const TField f = q->FieldByName(column);
        EXPECT_TRUE(f.IsNull()) << column;
        EXPECT_EQ(f.AsString(), QString()) << column;
        EXPECT_EQ(f.AsTrimmed(), QString()) << column;
        EXPECT_EQ(f.AsSmallInt(), 0) << column;
        EXPECT_EQ(f.AsInteger(), 0) << column;
        EXPECT_EQ(f.AsInt64(), 0) << column;
        EXPECT_EQ(f.AsDouble(), 0.0) << column;
        EXPECT_EQ(f.AsDateTime(), WallTime(QDate(1899, 12, 30), QTime(0, 0))) << column;
        EXPECT_TRUE(f.AsBytes().isEmpty()) << column;
    }
    EXPECT_EQ(q->RecordCount(), 1);
    q->Next();
    EXPECT_TRUE(q->Eof());
}

TEST_F(DatabaseTest, ValuesKeepTheirTypesAndTexts)
{
    Db().UpdateIBQuery(QStringLiteral("INSERT INTO COUNTER (NAME, NUMBER, ADDRESS, RDLIST, LASTREAD) VALUES "
                                      "(%1, '  0000012345 ', 254, 281474976710656, '01.02.2024 03:04:05');")
                           .arg(QuotedStr(QStringLiteral("Котельная №1"))));
    Db().UpdateIBQuery("INSERT INTO GLT2DAYSDATA (CID, DT, E1, TON) VALUES (1, '01.02.2024', 1234.5678, 86400)");
    {
        TSelect q(Db(), "SELECT NAME, NUMBER, ADDRESS, RDLIST, LASTREAD FROM COUNTER;");
        EXPECT_EQ(q->FieldByName("NAME").AsString(), QStringLiteral("Котельная №1"));
        EXPECT_EQ(q->FieldByName("NUMBER").AsString(), QStringLiteral("  0000012345 "));
        EXPECT_EQ(q->FieldByName("NUMBER").AsTrimmed(), QStringLiteral("0000012345"));
        EXPECT_EQ(q->FieldByName("NUMBER").AsInt64(), 12345);
        EXPECT_EQ(q->FieldByName("ADDRESS").AsSmallInt(), 254);
        EXPECT_EQ(q->FieldByName("ADDRESS").AsString(), QStringLiteral("254"));
        EXPECT_EQ(q->FieldByName("RDLIST").AsInt64(), 281474976710656LL);
        EXPECT_EQ(q->FieldByName("LASTREAD").AsDateTime(), WallTime(QDate(2024, 2, 1), QTime(3, 4, 5)));
        EXPECT_EQ(q->FieldByName("LASTREAD").AsString(), QStringLiteral("01.02.2024 03:04:05"));
    }
    TSelect q(Db(), "SELECT DT, E1, TON, CAST(2.50 AS NUMERIC(9,2)) AS FIXED, GEN_ID(GEN_COUNTER_ID, 0) AS LASTID "
                    "FROM GLT2DAYSDATA;");
    EXPECT_EQ(q->FieldCount(), 5);
    EXPECT_EQ(q->FieldIndex("ton"), 2);
    EXPECT_EQ(q->FieldIndex("NOSUCH"), -1);
    EXPECT_THROW(q->FieldByName("NOSUCH"), EDatabaseError);
    EXPECT_EQ(q->Fields(0).AsDateTime(), WallTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(q->Fields(1).AsDouble(), 1234.5678);
    EXPECT_EQ(q->Fields(2).AsInteger(), 86400);
    EXPECT_DOUBLE_EQ(q->FieldByName("FIXED").AsDouble(), 2.5);
    EXPECT_EQ(q->FieldByName("LASTID").AsInt64(), 1);
}

TEST_F(DatabaseTest, AQueryWithoutRowsStandsAtTheEndAndStillReleasesTheLock)
{
    {
        TSelect q(Db(), "SELECT * FROM COUNTER WHERE COUNTER.ID=-1");
        EXPECT_TRUE(q->Eof());
        EXPECT_EQ(q->RecordCount(), 0);
    }
    std::thread other([&] { Db().UpdateIBQuery("INSERT INTO COUNTER (NAME) VALUES ('after');"); });
    other.join();
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM COUNTER;"), QStringLiteral("1"));
}

TEST_F(DatabaseTest, BlobParameterStoresTheWholeStream)
{
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes.append(char(i * 7 % 256));
    const struct {
        int cid;
        QByteArray content;
    } cases[] = {{1, QByteArray()}, {2, QByteArray("\0\x01\xFF", 3)}, {3, bytes}};
    for (const auto &c : cases) {
        Db().UpdateIBQuery(QStringLiteral("INSERT INTO BIGDATA (CID, TYPE, BID, ALLINFO) VALUES(%1, 3, 1, 'x');")
                               .arg(c.cid));
        Db().UpdateIBQueryParam(QStringLiteral("UPDATE BIGDATA SET BIGDATA.BDATA = :PARAM WHERE BIGDATA.CID=%1 "
                                               "and BIGDATA.TYPE=3;").arg(c.cid),
                                c.content);
        TSelect q(Db(), QStringLiteral("SELECT BIGDATA.BDATA, CHAR_LENGTH(BIGDATA.BDATA) AS LEN FROM BIGDATA "
                                       "WHERE CID=%1;").arg(c.cid));
        EXPECT_FALSE(q->Fields(0).IsNull()) << c.cid;   // an empty stream is an empty blob, not NULL
        EXPECT_EQ(q->FieldByName("LEN").AsInt64(), c.content.size());
        EXPECT_EQ(q->Fields(0).AsBytes(), c.content) << c.cid;
    }
    EXPECT_THROW(Db().UpdateIBQueryParam("UPDATE BIGDATA SET ALLINFO='y';", bytes), EDatabaseError);
}

TEST_F(DatabaseTest, BoundValuesKeepTheirTypesAndStayValues)
{
    const QString insert = QStringLiteral("INSERT INTO COUNTER (ID, NAME, ADDRESS, LASTREAD, RDLIST, PHONE) VALUES (?, ?, ?, ?, ?, ?)");
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
    Db().UpdateIBQueryValues(insert, {qint64(1), QStringLiteral("O'Brien'); DELETE FROM INFO; --"), 254, when,
                                      qint64(1) << 40, QVariant()});
    Db().UpdateIBQueryValues(insert, {qint64(2), QStringLiteral("Котельная №2"), 1, QDateTime(), 0, QStringLiteral("+7")});
    {
        TSelect q(Db(), "SELECT ID, NAME, ADDRESS, LASTREAD, RDLIST, PHONE FROM COUNTER ORDER BY ID;");
        EXPECT_EQ(q->Fields(1).AsString(), QStringLiteral("O'Brien'); DELETE FROM INFO; --"));
        EXPECT_EQ(q->Fields(2).AsInteger(), 254);
        EXPECT_EQ(q->Fields(3).AsDateTime(), when);
        EXPECT_EQ(q->Fields(4).AsInt64(), qint64(1) << 40);
        EXPECT_TRUE(q->Fields(5).IsNull());
        q->Next();
        EXPECT_EQ(q->Fields(1).AsString(), QStringLiteral("Котельная №2"));
        EXPECT_EQ(q->Fields(5).AsString(), QStringLiteral("+7"));
    }
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM INFO;"), QStringLiteral("1"));

    // Values that do not fit, or the wrong number of them, are refused.
    EXPECT_THROW(Db().UpdateIBQueryValues(insert, {qint64(3), QString(1000, u'x'), 1, when, 0, QVariant()}), EDatabaseError);
    EXPECT_THROW(Db().UpdateIBQueryValues(insert, {qint64(3)}), EDatabaseError);
    // A change of metadata is not held up by the kept statement, which is prepared again.
    Db().UpdateIBQuery("ALTER TABLE COUNTER ADD EXTRA Integer;");
    Db().UpdateIBQueryValues(insert, {qint64(4), QStringLiteral("after"), 2, when, 0, QVariant()});
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM COUNTER;"), QStringLiteral("3"));
}

TEST_F(DatabaseTest, AFailingStatementLeavesTheLayerUsableOnEveryThread)
{
    try {
        Db().UpdateIBQuery("INSERT INTO NOSUCHTABLE (A) VALUES (1);");
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NOSUCHTABLE"))) << e.what();
    }
    EXPECT_THROW(TSelect(Db(), "SELECT NOSUCHCOLUMN FROM COUNTER;"), EDatabaseError);
    // A statement that fails half way keeps nothing of itself.
    EXPECT_THROW(Db().UpdateIBQuery("INSERT INTO COUNTER (NAME, ADDRESS) SELECT 'x', 1/0 FROM RDB$DATABASE;"),
                 EDatabaseError);
    std::thread other([&] {
        Db().UpdateIBQuery("INSERT INTO COUNTER (NAME) VALUES ('from another thread');");
        TSelect q(Db(), "SELECT NAME FROM COUNTER;");
        EXPECT_EQ(q->Fields(0).AsString(), QStringLiteral("from another thread"));
        q->Next();
        EXPECT_TRUE(q->Eof());
    });
    other.join();
}

TEST_F(DatabaseTest, AnotherThreadWaitsWhileACursorIsOpen)
{
    Db().UpdateIBQuery("INSERT INTO COUNTER (NAME) VALUES ('a');");
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::thread writer;
    {
        TSelect q(Db(), "SELECT NAME FROM COUNTER;");
        writer = std::thread([&] {
            started = true;
            Db().UpdateIBQuery("UPDATE COUNTER SET NAME='b';");
            done = true;
        });
        EXPECT_TRUE(WaitFor([&] { return started.load(); }));
        // A thread that waits cannot be told from a slow one but by time: an
        // update let through would end well within this wait.
        EXPECT_FALSE(WaitFor([&] { return done.load(); }, 300)) << "an update ran while a cursor was open";
        EXPECT_EQ(q->Fields(0).AsString(), QStringLiteral("a"));
    }
    writer.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(FFile.Value("SELECT NAME FROM COUNTER;"), QStringLiteral("b"));
}

TEST_F(DatabaseTest, TheThreadHoldingACursorIsRefusedOtherStatementsAndKeepsItsCursor)
{
    Db().UpdateIBQuery("INSERT INTO COUNTER (NAME) VALUES ('a');");
    Db().UpdateIBQuery("INSERT INTO COUNTER (NAME) VALUES ('b');");
    TSelect q(Db(), "SELECT NAME FROM COUNTER ORDER BY ID;");
    EXPECT_THROW(Db().UpdateIBQuery("DELETE FROM COUNTER;"), EDatabaseError);
    EXPECT_THROW(TSelect(Db(), "SELECT * FROM OPT;"), EDatabaseError);
    EXPECT_EQ(q->Fields(0).AsString(), QStringLiteral("a"));
    q->Next();
    EXPECT_EQ(q->Fields(0).AsString(), QStringLiteral("b"));
}

TEST_F(DatabaseTest, QuotedTextsStayValues)
{
    const QString names[] = {QStringLiteral("O'Brien"), QStringLiteral("x'); DELETE FROM INFO; --"),
                             QStringLiteral("''"), QStringLiteral("Дом \"Север\"")};
    for (const QString &name : names)
        Db().UpdateIBQuery(QStringLiteral("INSERT INTO COUNTER (NAME, NODE, NUMBER, ADDRESS, TYPE) VALUES (%1, 0, 0, 0, 0);")
                               .arg(QuotedStr(name)));
    TSelect q(Db(), "SELECT NAME FROM COUNTER ORDER BY ID;");
    for (const QString &name : names) {
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->Fields(0).AsString(), name);
        q->Next();
    }
    EXPECT_EQ(QuotedStr(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
}

TEST(DatabaseOpen, FailuresCarryTheServersMessage)
{
    QTemporaryDir dir;
    TDatabaseLogin missing;
    missing.Location = dir.filePath(QStringLiteral("HMETER.HDB"));
    try {
        TInterbaseDB db(missing);
        FAIL() << "opened a missing file";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(missing.Location)) << e.what();
    }

    TDatabaseLogin foreign = missing;
    foreign.Location = dir.filePath(QStringLiteral("foreign.hdb"));
    QFile file(foreign.Location);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(16384, 'x'));
    file.close();
    EXPECT_THROW(TInterbaseDB db(foreign), EDatabaseError);
    EXPECT_EQ(QFile(foreign.Location).size(), 16384);   // nothing written
}

TEST(DatabaseOpen, AFileHeldByAnotherProcessIsRefusedWithTheServersMessage)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb (firebird3.0-utils) is not installed";
    TTestDatabase file;
    QProcess holder;
    holder.start(isql, {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"), file.Path()});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("select 'attached' from rdb$database;\n");
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    try {
        TInterbaseDB db(file.Login());
        ADD_FAILURE() << "opened a file another process holds";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("lock"))) << e.what();
    }
    holder.closeWriteChannel();
    if (!holder.waitForFinished(5000))
        holder.kill();
}

} // namespace
