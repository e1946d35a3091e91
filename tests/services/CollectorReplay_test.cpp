// Captures of a portable data collector replayed into the meters' data: the
// capture is the simulator's own collector memory, so every record it holds
// is known and each must be stored once, for the meter of its number.

#include "services/calcreader/CaptureReplay.h"

#include "core/TableKinds.h"
#include "storage/calcreader/Captures.h"
#include "storage/CounterDB.h"

#include "SimProcess.h"
#include "support/ReadingTest.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <set>

namespace {

constexpr qint64 kCollector = 500;
const QStringList kArchives{"--now", "2024-02-28 14:23", "--days", "6", "--hours", "9"};
const QString kGlt2A = QStringLiteral("0020123456");
const QString kZmv1 = QStringLiteral("0061020304");
const QString kGlt2B = QStringLiteral("0020123457");

// The memory the simulated collector holds with these arguments.
QByteArray Memory(const QStringList &arguments = {})
{
    return TSimProcess::CollectorMemory(QStringList{"--model", "collector"} + kArchives + arguments);
}

// The records it holds: meter number → table kind → dates.
using THeld = std::map<QString, std::map<int, std::set<QString>>>;
THeld Held(const QStringList &arguments = {})
{
    THeld held;
    for (const QString &line : TSimProcess::Dump(QStringList{"--model", "collector"} + kArchives + arguments)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o.contains("table") && o["table"].toInt() > tkReal)
            held[QStringLiteral("%1").arg(o["serial"].toInteger(), 10, 10, QLatin1Char('0'))][o["table"].toInt()]
                .insert(o["date"].toString());
    }
    return held;
}

const std::map<int, QString> kArchiveTables{
    {tkDays, "GLT2DAYSDATA"}, {tkHours, "GLT2HOURSDATA"}, {tkDayErrors, "GLT2DATEERRORS"}, {tkHourErrors, "GLT2HOURSERRORS"}};

class CollectorReplay : public TReadingTest {
protected:
    void SetUp() override
    {
        Settings(1 | 2 | 4 | 8 | 16);
        FCollector.ID = kCollector;
        FCollector.ctype = 4;
        FCollector.name = QStringLiteral("Сборщик");
        NewFile();
    }
    // A fresh database file holding the collector's meter.
    void NewFile()
    {
        FFile = std::make_unique<TTestDatabase>();
        Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER) VALUES (500, 0, 4, 'Сборщик', '0');");
    }
    TCounterDB &Db() { return FFile->Db(); }

    // Replays capture bid to its end; whether it said meters were created.
    bool Replay(std::int64_t bid)
    {
        TCaptureReplay replay(Db(), FCollector, bid);
        std::optional<bool> created;
        replay.OnFinished = [&](bool metersCreated) { created = metersCreated; };
        replay.Start();
        EXPECT_TRUE(WaitFor([&] { return created.has_value(); }, 120000)) << "the replay came to no end";
        return created.value_or(false);
    }

    // The stored dates of a table for the meter of that number.
    std::set<QString> Stored(const QString &table, const QString &number)
    {
        std::set<QString> dates;
        TSelect q(Db(),
                  QStringLiteral("SELECT t.DT FROM %1 t JOIN COUNTER c ON c.ID=t.CID WHERE c.NUMBER=?").arg(table),
                  {number});
        for (; !q->Eof(); q->Next())
            dates.insert(q->Fields(0).AsDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        return dates;
    }
    int Rows(const QString &table, const QString &number)
    {
        return FFile->Value(QStringLiteral("SELECT COUNT(*) FROM %1 t JOIN COUNTER c ON c.ID=t.CID WHERE c.NUMBER='%2'")
                              .arg(table, number))
            .toInt();
    }
    void ExpectStored(const THeld &held, const QString &number)
    {
        SCOPED_TRACE(number.toStdString());
        for (const auto &[kind, table] : kArchiveTables) {
            EXPECT_EQ(Stored(table, number), held.at(number).at(kind)) << table.toStdString();
            EXPECT_EQ(Rows(table, number), int(held.at(number).at(kind).size())) << table.toStdString();
        }
        EXPECT_EQ(Rows("GLT2REALDATA", number), 1);
    }
    int Meters(const QString &number)
    {
        return FFile->Value(QStringLiteral("SELECT COUNT(*) FROM COUNTER WHERE NUMBER='%1'").arg(number)).toInt();
    }
    QStringList Segments(std::int64_t bid)
    {
        const QList<TCaptureNode> tree = LoadCaptureTree(Db(), kCollector);
        for (const TCaptureNode &node : tree)
            if (node.bid == bid)
                return node.segments;
        return {};
    }

    std::unique_ptr<TTestDatabase> FFile;
    TCounterData FCollector;
};

TEST_F(CollectorReplay, ThreeMetersAreCreatedAndEveryRecordStoredOnce)
{
    const THeld held = Held();
    InsertCapture(Db(), kCollector, 1, QStringLiteral("capture"), Memory());
    EXPECT_TRUE(Replay(1));
    for (const QString &number : {kGlt2A, kZmv1, kGlt2B}) {
        EXPECT_EQ(Meters(number), 1);
        ExpectStored(held, number);
    }
    EXPECT_EQ(Segments(1), (QStringList{kGlt2A + " (23.02.2024 - 28.02.2024)", kZmv1 + " (23.02.2024 - 28.02.2024)",
                                        kGlt2B + " (23.02.2024 - 28.02.2024)"}));

    // Again: the same records are there already, and so are the meters.
    EXPECT_FALSE(Replay(1));
    for (const QString &number : {kGlt2A, kZmv1, kGlt2B}) {
        EXPECT_EQ(Meters(number), 1);
        ExpectStored(held, number);
    }
}

TEST_F(CollectorReplay, RecordsGoToTheMeterOfTheirNumber)
{
    Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER) VALUES (600, 0, 6, 'ЗМВ', '0061020304');");
    InsertCapture(Db(), kCollector, 1, QStringLiteral("capture"), Memory());
    Replay(1);
    EXPECT_EQ(Meters(kZmv1), 1);
    EXPECT_EQ(FFile->Value("SELECT COUNT(*) FROM GLT2DAYSDATA WHERE CID=600").toInt(), 6);
}

// A number the hierarchy holds twice, or a meter whose channels another
// protocol numbers: its records are not stored, the other meters' are.
TEST_F(CollectorReplay, AMeterThatCannotBeToldIsLeftOut)
{
    const struct {
        QStringList rows;
        const char *logged;
    } cases[] = {
        {{"INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER) VALUES (601, 0, 1, 'А', '0061020304');",
          "INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER) VALUES (602, 0, 6, 'Б', '0061020304');"},
         "есть у нескольких приборов"},
        {{"INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER) VALUES (601, 0, 5, 'ГЛТ-2К', '0061020304');"},
         "не читается из сбора"},
    };
    const THeld held = Held();
    const QByteArray memory = Memory();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.logged);
        NewFile();
        for (const QString &row : c.rows)
            Db().UpdateIBQuery(row);
        InsertCapture(Db(), kCollector, 1, QStringLiteral("capture"), memory);
        TTestLog log;
        Replay(1);
        EXPECT_TRUE(log.Contains(QString::fromUtf8(c.logged)));
        for (const auto &[kind, table] : kArchiveTables)
            EXPECT_EQ(Rows(table, kZmv1), 0) << table.toStdString();
        ExpectStored(held, kGlt2A);
        ExpectStored(held, kGlt2B);
        EXPECT_EQ(Segments(1).size(), 2);
    }
}

// Bytes that cannot be decoded, a capture cut short, nothing at all: the
// replay comes to its end and stores what can be read, nothing else.
TEST_F(CollectorReplay, SpoiltCapturesComeToAnEnd)
{
    const THeld held = Held();
    const QByteArray memory = Memory();
    const qsizetype zmv1Start = memory.size() / 3;   // somewhere in the second meter's telegrams
    QByteArray spoilt = memory;
    for (qsizetype i = zmv1Start; i < zmv1Start + 64; ++i)
        spoilt[i] = char(0xA5 ^ i);
    const struct {
        const char *name;
        QByteArray capture;
        bool lastComplete;   // the third meter's records all stored
    } cases[] = {
        {"garbage inside", spoilt, true},
        {"cut short", memory.left(memory.size() / 2), false},
        {"empty", QByteArray(), false},
        {"noise only", QByteArray(700, char(0x68)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NewFile();
        InsertCapture(Db(), kCollector, 1, QStringLiteral("capture"), c.capture);
        Replay(1);
        if (c.lastComplete)
            ExpectStored(held, kGlt2B);
        for (const auto &[kind, table] : kArchiveTables)
            for (const QString &number : {kGlt2A, kZmv1, kGlt2B}) {
                const std::set<QString> stored = Stored(table, number);
                EXPECT_TRUE(std::includes(held.at(number).at(kind).begin(), held.at(number).at(kind).end(),
                                          stored.begin(), stored.end()))
                    << "a record nobody held was stored in " << table.toStdString();
                EXPECT_EQ(Rows(table, number), int(stored.size())) << "a record stored twice";
            }
    }
}

TEST_F(CollectorReplay, StopEndsTheReplayAtOnce)
{
    InsertCapture(Db(), kCollector, 1, QStringLiteral("capture"), Memory());
    TCaptureReplay replay(Db(), FCollector, 1);
    int finished = 0;
    replay.OnFinished = [&](bool) { ++finished; };
    replay.Start();
    replay.Stop();
    EXPECT_TRUE(WaitFor([&] { return finished > 0 && !replay.Running(); }));
    EXPECT_EQ(Meters(kGlt2B), 0) << "the third meter's segment never began";
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
}

// The replay of the second meter starts on its current values; when those
// are broken, its archives are still read.
TEST_F(CollectorReplay, ABrokenCurrentTelegramCostsOnlyItself)
{
    const THeld held = Held();
    QByteArray memory = Memory();
    const qsizetype secondMeter = memory.indexOf(QByteArray::fromHex("04030261")) - 7;   // its identification number
    ASSERT_GT(secondMeter, 0);
    for (qsizetype i = secondMeter + 20; i < secondMeter + 40; ++i)
        memory[i] = char(~memory[i]);
    InsertCapture(Db(), kCollector, 1, QStringLiteral("capture"), memory);
    TTestLog log;
    Replay(1);
    for (const QString &number : {kGlt2A, kGlt2B})
        ExpectStored(held, number);
    for (const auto &[kind, table] : kArchiveTables)
        EXPECT_EQ(Stored(table, kZmv1), held.at(kZmv1).at(kind)) << table.toStdString();
    EXPECT_EQ(Rows("GLT2REALDATA", kZmv1), 0);
    EXPECT_TRUE(log.Contains("пропущено байт"));
}

} // namespace
