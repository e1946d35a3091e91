#include "protocols/glt2/Glt2.h"
#include "core/DateText.h"

#include "core/Settings.h"
#include "SimProcess.h"
#include "support/CounterRun.h"
#include "support/ReadingTest.h"
#include "support/SerialMeter.h"
#include "support/TestLog.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

constexpr const char *kNow = "2024-02-28 14:23";
constexpr int kAll = 1 | 2 | 4 | 8 | 16;

struct TDelivered {
    TGLT2RealRec record;
    std::int64_t list;
    int table;
    TRazrb razrb;
};

// What a reading delivered and how it ended.
struct TReading {
    std::vector<TDelivered> records;
    bool inMainThread = true;
    bool ended = false;
    bool error = false;
    TGLT2Config config;

    int Count(int table) const
    {
        return int(std::count_if(records.begin(), records.end(), [table](const TDelivered &d) { return d.table == table; }));
    }
    QStringList Dates(int table) const
    {
        QStringList dates;
        for (const TDelivered &d : records)
            if (d.table == table)
                dates << d.record.DandT.toString("dd.MM HH:mm");
        return dates;
    }
};

class Glt2Reading : public TReadingTest {
protected:
    // Reads the simulator's meter as a view does; stopAfter > 0 makes the
    // receiver end an archive loop after that many records of it.
    static TReading Read(const TSimProcess &sim, const QDateTime &lastDate = {}, int budget = 5000, int stopAfter = 0)
    {
        auto *reader = new TGlt2(TTransport::Serial);
        reader->FCData = SerialMeter(sim.Line());
        reader->FRealAddress = QStringLiteral("ул. Заводская, 3");
        reader->FLastDate = lastDate;
        reader->FmaxTimeOut = budget;
        TReading reading;
        int inLoop = 0;
        reader->SetAddDataCallBack([&, reader](const TGLT2RealRec &r, std::int64_t list, std::uint16_t table,
                                               const TRazrb &razrb) {
            reading.records.push_back({r, list, table, razrb});
            reading.inMainThread = reading.inMainThread && QThread::currentThread() == qApp->thread();
            if (stopAfter > 0 && table > 1 && ++inLoop >= stopAfter) {
                reader->FStopLoop = true;
                inLoop = 0;
            }
        });
        reading.ended = RunToEnd<TGlt2>(reader, [&](TGlt2 &r) {
            reading.error = r.FError;
            reading.config = r.FConfigData;
        });
        return reading;
    }

    static QString Tag() { return QStringLiteral("Котельная 1:[0020123456]\" ул. Заводская, 3."); }

    TTestLog log;
};

// The simulator's records by table and date, as it sends them.
std::map<std::pair<int, QString>, QJsonObject> Expected(const QStringList &dump, QByteArray &config)
{
    std::map<std::pair<int, QString>, QJsonObject> expected;
    for (const QString &line : dump) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o.contains("config"))
            config = QByteArray::fromHex(o["config"].toString().toLatin1());
        else
            expected[{o["table"].toInt(), o["date"].toString()}] = o;
    }
    return expected;
}

void ExpectSame(const TDelivered &d, const QJsonObject &sent)
{
    const QString date = d.record.DandT.toString("yyyy-MM-dd HH:mm");
    SCOPED_TRACE(QStringLiteral("table %1 %2").arg(d.table).arg(date).toStdString());
    std::int64_t bits = FieldBit(0);
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        const int bit = int(std::find_if(kGlt2FieldNames.begin(), kGlt2FieldNames.end(),
                                         [&](const char *name) { return it.key() == QLatin1String(name); })
                            - kGlt2FieldNames.begin());
        if (bit >= int(kGlt2FieldNames.size()))
            continue;   // table, date
        bits |= FieldBit(bit);
        const double want = it.value().toDouble();
        EXPECT_NEAR(ChannelValue(d.record, bit), want, std::abs(want) * 1e-7) << it.key().toStdString();
    }
    EXPECT_EQ(d.list, bits) << "every field sent, nothing else";
}

TEST_F(Glt2Reading, AFullReadingDeliversWhatTheDeviceHolds)
{
    for (const char *model : {"glt2", "zmv1"}) {
        SCOPED_TRACE(model);
        TTestLog modelLog;
        Settings(kAll, 1000, 2400, true);
        const QStringList arguments = {"--model", model, "--now", kNow, "--days", "3", "--hours", "4"};
        TSimProcess sim(arguments);
        ASSERT_TRUE(sim.Running());
        const TReading reading = Read(sim);
        ASSERT_TRUE(reading.ended);
        EXPECT_TRUE(reading.inMainThread);
        EXPECT_FALSE(reading.error);

        QByteArray config;
        const auto expected = Expected(TSimProcess::Dump(arguments), config);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(reading.config.Raw.data()), TGLT2Config::kSize), config);
        ASSERT_EQ(reading.records.size(), expected.size()) << "1 current, 3 + 3 daily, 4 + 4 hourly";
        for (const TDelivered &d : reading.records) {
            const auto sent = expected.find({d.table, d.record.DandT.toString("yyyy-MM-dd HH:mm")});
            ASSERT_NE(sent, expected.end());
            ExpectSame(d, sent->second);
            EXPECT_EQ(d.record.Address, 1);
            EXPECT_EQ(d.record.Number, model == QLatin1String("glt2") ? "0020123456" : "0061020304");
        }
        EXPECT_EQ(reading.Dates(2), (QStringList{"28.02 00:00", "27.02 00:00", "26.02 00:00"}));
        EXPECT_EQ(reading.Dates(5), (QStringList{"28.02 14:00", "28.02 13:00", "28.02 12:00", "28.02 11:00"}));
        EXPECT_EQ(reading.records.front().razrb[1], 0x07) << "E1 in 10 kWh";
        EXPECT_EQ(reading.records.front().razrb[19], 0x59);

        const QStringList rows = modelLog.Rows();
        const QStringList wanted = {
            "Чтение текущих данных по прибору \"" + Tag(),
            "Обработаны текущие данные на 28.02.2024 14:23:00 по прибору \"" + Tag(),
            "Чтение текущих данных окончено по прибору \"" + Tag(),
            "Чтение дневных данных по прибору \"" + Tag(),
            "Обработаны дневные данные за 27.02.2024 по прибору \"" + Tag(),
            "Обработаны дневные ошибки за 27.02.2024 по прибору \"" + Tag(),
            "Чтение дневных данных окончено по прибору \"" + Tag(),
            "Чтение почасовых данных по прибору \"" + Tag(),
            "Обработаны почасовые данные за 28.02.2024 13:00:00 по прибору \"" + Tag(),
            "Обработаны почасовые ошибки за 28.02.2024 11:00:00 по прибору \"" + Tag(),
            "Чтение почасовых данных данных окончено по прибору \"" + Tag(),
        };
        for (const QString &row : wanted)
            EXPECT_TRUE(rows.contains(row)) << row.toStdString();
        EXPECT_EQ(rows.last(), "Окончено чтение даных по прибору \"" + Tag());
    }
}

TEST_F(Glt2Reading, WithNothingToReadOnlyTheCurrentStepIsAnnounced)
{
    Settings(0);
    TSimProcess sim({"--model", "glt2", "--now", kNow});
    ASSERT_TRUE(sim.Running());
    const TReading reading = Read(sim);
    ASSERT_TRUE(reading.ended);
    EXPECT_TRUE(reading.records.empty());
    EXPECT_EQ(log.Rows(), (QStringList{"Установка связи с прибором.", "Чтение текущих данных по прибору \"" + Tag(),
                                       "Чтение текущих данных окончено по прибору \"" + Tag(),
                                       "Окончено чтение даных по прибору \"" + Tag()}));
    EXPECT_EQ(sim.Received(" <- "), 0);
}

TEST_F(Glt2Reading, TheReadsBitsPermitTheFetches)
{
    struct TCase {
        int reads;
        std::vector<int> counts;   // records of tables 1 to 5
        int dataRequests;
    };
    const TCase cases[] = {
        // Bit 0 permits every data fetch: daily data come with the daily errors.
        {1 | 8, {1, 3, 0, 3, 0}, 1 + 3 + 3},
        // A data answer that may not be processed is asked for again, 5 times;
        // six undated error records end the loop.
        {8, {0, 0, 0, 3, 0}, 5 * (3 + 6)},
        {4, {0, 0, 4, 0, 0}, 4 + 6},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.reads);
        Settings(c.reads);
        TSimProcess sim({"--model", "glt2", "--now", kNow, "--days", "3", "--hours", "4"});
        ASSERT_TRUE(sim.Running());
        const TReading reading = Read(sim);
        ASSERT_TRUE(reading.ended);
        for (int table = 1; table <= 5; ++table)
            EXPECT_EQ(reading.Count(table), c.counts[std::size_t(table - 1)]) << "table " << table;
        EXPECT_EQ(sim.Received("REQ_UD2 data request"), c.dataRequests + (c.reads & 1 ? 1 : 0))
            << "the configuration is one more";
    }
}

TEST_F(Glt2Reading, TheDailyLimitCountsDailyRecordsOnly)
{
    Settings(1 | 2 | 8, 3);
    TSimProcess sim({"--model", "glt2", "--now", kNow, "--days", "10"});
    ASSERT_TRUE(sim.Running());
    const TReading reading = Read(sim);
    ASSERT_TRUE(reading.ended);
    EXPECT_EQ(reading.Count(2), 3);
    EXPECT_EQ(reading.Count(4), 3);
}

TEST_F(Glt2Reading, ArchiveRecordsMustSitOnTheirPeriod)
{
    struct TCase {
        const char *stamp;
        int daily;
        int hourly;
        bool packetError;
    };
    const TCase cases[] = {
        {"day:2=10:00", 4, 3, false},
        {"day:2=10:30", 1, 3, true},    // both hour and minute set
        {"day:2=00:30", 4, 3, false},
        {"hour:2=13:30", 4, 1, true},   // an hourly record off the full hour
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.stamp);
        TTestLog caseLog;
        Settings(1 | 2 | 4);
        TSimProcess sim({"--model", "glt2", "--now", kNow, "--days", "4", "--hours", "3", "--stamp", c.stamp});
        ASSERT_TRUE(sim.Running());
        const TReading reading = Read(sim);
        ASSERT_TRUE(reading.ended);
        EXPECT_EQ(reading.Count(2), c.daily);
        EXPECT_EQ(reading.Count(3), c.hourly);
        EXPECT_EQ(caseLog.Contains("Ошибка пакета суточных данных. Номер прибора \":[0020123456]"), c.packetError);
    }
}

TEST_F(Glt2Reading, TheLoopsStopAtTheNewestStoredDate)
{
    struct TCase {
        const char *lastDate;
        QStringList quirk;
        int daily;
        int hourly;
    };
    const TCase cases[] = {
        {"26.02.2024 00:00", {}, 2, 4},
        {"28.02.2024 12:00", {}, 0, 2},
        {"27.02.2024 00:00", {"--swap", "day:1"}, 0, 4},   // out of order: the older one first ends the loop
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.lastDate);
        Settings(1 | 2 | 4);
        TSimProcess sim(QStringList{"--model", "glt2", "--now", kNow, "--days", "5", "--hours", "4"} + c.quirk);
        ASSERT_TRUE(sim.Running());
        const TReading reading = Read(sim, WallTime(QDateTime::fromString(c.lastDate, "dd.MM.yyyy HH:mm")));
        ASSERT_TRUE(reading.ended);
        EXPECT_EQ(reading.Count(2), c.daily);
        EXPECT_EQ(reading.Count(3), c.hourly);
    }
}

TEST_F(Glt2Reading, MoreThanFiveUndatedAnswersEndTheLoop)
{
    for (const auto &[undated, daily] : {std::pair("day:3+5", 5), std::pair("day:3+6", 2)}) {
        SCOPED_TRACE(undated);
        Settings(1 | 2);
        TSimProcess sim({"--model", "glt2", "--now", kNow, "--days", "5", "--undated", undated});
        ASSERT_TRUE(sim.Running());
        const TReading reading = Read(sim);
        ASSERT_TRUE(reading.ended);
        EXPECT_EQ(reading.Count(2), daily);
    }
}

TEST_F(Glt2Reading, TheReceiverMayEndTheLoop)
{
    Settings(1 | 2 | 4);
    TSimProcess sim({"--model", "glt2", "--now", kNow, "--days", "5", "--hours", "5"});
    ASSERT_TRUE(sim.Running());
    const TReading reading = Read(sim, {}, 5000, 2);
    ASSERT_TRUE(reading.ended);
    EXPECT_EQ(reading.Count(2), 2);
    EXPECT_EQ(reading.Count(3), 2);
}

TEST_F(Glt2Reading, AnImpossibleDateEndsTheReading)
{
    Settings(kAll);
    TSimProcess sim({"--model", "glt2", "--now", kNow, "--days", "5", "--hours", "3", "--bad-date", "day:2"});
    ASSERT_TRUE(sim.Running());
    const TReading reading = Read(sim);
    ASSERT_TRUE(reading.ended);
    EXPECT_TRUE(reading.error);
    EXPECT_EQ(reading.Count(2), 1);
    EXPECT_EQ(reading.Count(3), 0) << "the hourly archive is not read";
    EXPECT_FALSE(log.Contains("Чтение дневных данных окончено"));
    EXPECT_TRUE(log.Contains("Чтение прервано: прибор прислал запись, которую нельзя сохранить (no such date: 30.2."));
    EXPECT_EQ(log.Rows().last(), "Окончено чтение даных по прибору \"" + Tag());
}

TEST_F(Glt2Reading, ADeviceThatFallsSilentEndsTheReading)
{
    Settings(kAll);
    // Silent from the fourth data telegram on: the current values, the first
    // daily record and its error record came.
    TSimProcess sim({"--model", "glt2", "--now", kNow, "--days", "5", "--fault", "silence,after=4,data"});
    ASSERT_TRUE(sim.Running());
    const TReading reading = Read(sim, {}, 300);
    ASSERT_TRUE(reading.ended);
    EXPECT_TRUE(reading.error);
    EXPECT_EQ(reading.Count(1), 1);
    EXPECT_EQ(reading.Count(2), 1);
    EXPECT_EQ(reading.Count(4), 1);
    EXPECT_EQ(reading.Count(3), 0);
    EXPECT_EQ(sim.Received("REQ_UD2 data request"), 3 + 5);
    const QStringList rows = log.Rows();
    EXPECT_TRUE(rows.contains("Общая ошибка чтения прибора \"" + Tag()));
    EXPECT_EQ(rows.last(), "Окончено чтение даных по прибору \"" + Tag());
}

TEST_F(Glt2Reading, WrongChecksumsAreAskedForAgain)
{
    Settings(1 | 2 | 4);
    const QStringList arguments = {"--model", "zmv1", "--now", kNow, "--days", "6", "--hours", "6"};
    TSimProcess sim(arguments + QStringList{"--fault", "checksum,every=3,data"});
    ASSERT_TRUE(sim.Running());
    const TReading reading = Read(sim, {}, 300);
    ASSERT_TRUE(reading.ended);
    QByteArray config;
    const auto expected = Expected(TSimProcess::Dump(arguments), config);
    EXPECT_EQ(reading.Count(2), 6);
    EXPECT_EQ(reading.Count(3), 6);
    for (const TDelivered &d : reading.records)
        ExpectSame(d, expected.at({d.table, d.record.DandT.toString("yyyy-MM-dd HH:mm")}));
}

} // namespace
