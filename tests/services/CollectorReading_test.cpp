// The whole reading of a portable data collector, as its view starts it,
// against the simulated collector on a pseudo terminal: the dump is kept as
// a capture and replayed into the data of the meters it recorded.

#include "services/calcreader/CollectorReading.h"

#include "core/TableKinds.h"
#include "storage/calcreader/Captures.h"
#include "storage/CounterDB.h"

#include "SimProcess.h"
#include "support/ReadingTest.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <optional>

namespace {

constexpr qint64 kCollector = 500;
const QStringList kCollectorModel{"--model", "collector", "--now", "2024-02-28 14:23", "--days", "6", "--hours", "9"};
const QStringList kNumbers{"0020123456", "0061020304", "0020123457"};

class CollectorReading : public TReadingTest {
protected:
    void SetUp() override
    {
        Settings(1 | 2 | 4 | 8 | 16);
        FFile.Db().UpdateIBQuery(
            "INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER) VALUES (500, 0, 4, 'Сборщик', '0');");
    }

    // Runs what start starts on the collector at port to its end; whether
    // it said meters were created, or nothing when it did not start.
    std::optional<bool> Run(const QString &port,
                            const std::function<bool(TCollectorReading &, const PCounterData &)> &start)
    {
        auto collector = std::make_shared<TCounterData>();
        collector->ID = kCollector;
        collector->ctype = 4;
        collector->name = QStringLiteral("Сборщик");
        collector->comport = port;
        TCollectorReading reading(FFile.Db());
        std::optional<bool> created;
        reading.OnFinished = [&](bool metersCreated) { created = metersCreated; };
        if (!start(reading, collector))
            return std::nullopt;
        EXPECT_TRUE(WaitFor([&] { return created.has_value(); }, 120000));
        EXPECT_FALSE(reading.Running());
        return created;
    }
    std::optional<bool> ReadAll(const QString &port)
    {
        return Run(port, [](TCollectorReading &r, const PCounterData &c) { return r.ReadAll(c); });
    }

    int Value(const QString &query) { return FFile.Value(query).toInt(); }
    // Archive rows stored for the meters of the collector's numbers.
    int ArchiveRows()
    {
        int rows = 0;
        for (const char *table : {"GLT2DAYSDATA", "GLT2HOURSDATA", "GLT2DATEERRORS", "GLT2HOURSERRORS"})
            rows += Value(QStringLiteral("SELECT COUNT(*) FROM %1 t JOIN COUNTER c ON c.ID=t.CID WHERE c.TYPE<>4")
                              .arg(table));
        return rows;
    }

    TTestDatabase FFile;
};

// Per meter: 6 daily and 9 hourly records, each with its error record.
constexpr int kRowsPerMeter = 2 * (6 + 9);

TEST_F(CollectorReading, ADumpOfThreeMetersCreatesThemAndStoresEveryRecordOnce)
{
    TSimProcess sim(kCollectorModel);
    ASSERT_EQ(ReadAll(sim.Line()), true);
    for (const QString &number : kNumbers)
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM COUNTER WHERE NUMBER='%1' AND TYPE=1").arg(number)), 1);
    EXPECT_EQ(ArchiveRows(), 3 * kRowsPerMeter);
    const QList<TCaptureNode> tree = LoadCaptureTree(FFile.Db(), kCollector);
    ASSERT_EQ(tree.size(), 1);
    EXPECT_EQ(tree[0].bid, 1);
    EXPECT_TRUE(tree[0].info.startsWith(QStringLiteral("Обработка данных прибора Сборщик ")));
    EXPECT_EQ(tree[0].segments.size(), 3);

    // The same memory once more: a capture of its own, nothing new stored.
    ASSERT_EQ(ReadAll(sim.Line()), false);
    EXPECT_EQ(ArchiveRows(), 3 * kRowsPerMeter);
    EXPECT_EQ(LoadCaptureTree(FFile.Db(), kCollector).size(), 2);
    EXPECT_EQ(LoadCapture(FFile.Db(), kCollector, 1), LoadCapture(FFile.Db(), kCollector, 2));

    // A kept capture processed again, as from its node in the view.
    ASSERT_EQ(Run(sim.Line(), [](TCollectorReading &r, const PCounterData &c) { return r.Replay(c, 1); }), false);
    EXPECT_EQ(ArchiveRows(), 3 * kRowsPerMeter);
    EXPECT_EQ(LoadCaptureTree(FFile.Db(), kCollector)[0].segments, tree[0].segments) << "listed anew, not twice";
}

// A dump cut short is kept beside the complete one, marked, and replayed
// as far as it goes; a silent collector leaves no capture at all.
TEST_F(CollectorReading, DumpsThatFailKeepWhatCame)
{
    {
        TSimProcess sim(kCollectorModel);
        ASSERT_TRUE(ReadAll(sim.Line()).has_value());
    }
    const QByteArray complete = LoadCapture(FFile.Db(), kCollector, 1);
    FFile.Db().UpdateIBQuery("DELETE FROM GLT2DAYSDATA;");
    {
        TSimProcess cut(kCollectorModel + QStringList{"--collector-fault", "cut:2"});
        ASSERT_TRUE(ReadAll(cut.Line()).has_value());
    }
    const QList<TCaptureNode> tree = LoadCaptureTree(FFile.Db(), kCollector);
    ASSERT_EQ(tree.size(), 2);
    EXPECT_FALSE(tree[0].info.contains(QStringLiteral("неполные")));
    EXPECT_TRUE(tree[1].info.contains(QStringLiteral("неполные")));
    EXPECT_EQ(LoadCapture(FFile.Db(), kCollector, 1), complete);
    const QByteArray partial = LoadCapture(FFile.Db(), kCollector, 2);
    EXPECT_GT(partial.size(), 2 * 512);
    EXPECT_TRUE(complete.startsWith(partial));
    EXPECT_GT(Value("SELECT COUNT(*) FROM GLT2DAYSDATA"), 0) << "what came was replayed";

    TSimProcess silent(kCollectorModel + QStringList{"--collector-fault", "silent"});
    TTestLog log;
    ASSERT_EQ(ReadAll(silent.Line()), false);
    EXPECT_TRUE(log.Contains(QStringLiteral("Чтение завершилось ошибкой.")));
    EXPECT_EQ(LoadCaptureTree(FFile.Db(), kCollector).size(), 2);
}

TEST_F(CollectorReading, WritingSetsTheDepthOneMoreAndErases)
{
    TSimProcess sim(kCollectorModel);
    ASSERT_TRUE(Run(sim.Line(), [](TCollectorReading &r, const PCounterData &c) { return r.Write(c, 10, true); }));
    EXPECT_EQ(sim.Log().filter(QStringLiteral("nvq+init=11")).size(), 1) << sim.Log().join('\n').toStdString();
    EXPECT_EQ(sim.Log().filter(QStringLiteral("nvq+fmt")).size(), 1);
    ASSERT_EQ(ReadAll(sim.Line()), false);
    EXPECT_TRUE(LoadCaptureTree(FFile.Db(), kCollector).isEmpty()) << "an erased collector has nothing to keep";
}

TEST_F(CollectorReading, OneReadingOfTheCollectorAtATime)
{
    TSimProcess sim(kCollectorModel);
    auto collector = std::make_shared<TCounterData>();
    collector->ID = kCollector;
    collector->comport = sim.Line();
    TCollectorReading first(FFile.Db()), second(FFile.Db());
    bool done = false;
    first.OnFinished = [&](bool) { done = true; };
    ASSERT_TRUE(first.ReadAll(collector));
    EXPECT_FALSE(second.ReadAll(collector));
    EXPECT_FALSE(first.Write(collector, 1, false));
    EXPECT_TRUE(WaitFor([&] { return done; }, 120000));
}

} // namespace
