#include "protocols/glt2v3/Glt2V3Device.h"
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

namespace {

constexpr const char *kNow = "2024-02-28 14:23";
constexpr int kCurrentDaysHours = 1 | 2 | 4;

// What a reading delivered and how it ended.
struct TV3Reading {
    std::vector<TGLT2V3xx> current;
    std::vector<std::pair<int, TGLT2V3xxLoop>> entries;
    bool inMainThread = true;
    bool ended = false;
    bool error = false;
    TGLT3Config config;

    QStringList Dates(int table) const
    {
        QStringList dates;
        for (const auto &[type, entry] : entries)
            if (type == table)
                dates << ArchiveDate(entry.Second.DT).toString("dd.MM HH:mm");
        return dates;
    }
};

class Glt2V3Reading : public TReadingTest {
protected:
    static TV3Reading Read(const TSimProcess &sim, const QDateTime &lastDate = {}, int budget = 2000)
    {
        auto *reader = new TGlt2V3Device(TTransport::Serial);
        reader->FCData = SerialMeter(sim.Line());
        reader->FRealAddress = QStringLiteral("ул. Заводская, 3");
        reader->FLastDate = lastDate;
        reader->FmaxTimeOut = budget;
        TV3Reading reading;
        const auto inMain = [&] {
            reading.inMainThread = reading.inMainThread && QThread::currentThread() == qApp->thread();
        };
        reader->SetAddRealDataCallBack([&](TGLT2V3xx *record) {
            reading.current.push_back(*record);
            inMain();
        });
        reader->SetAddLoopDataCallBack([&](TGLT2V3xxLoop *entry, std::int32_t table) {
            reading.entries.emplace_back(table, *entry);
            inMain();
        });
        reading.ended = RunToEnd<TGlt2V3Device>(reader, [&](TGlt2V3Device &r) {
            reading.error = r.FError;
            reading.config = r.FConfigData;
        });
        return reading;
    }

    static QStringList Sim(const QString &model, const QStringList &more = {})
    {
        return QStringList{"--model", model, "--now", kNow, "--days", "3", "--hours", "4"} + more;
    }

    TTestLog log;
};

// The simulator's E1 of each table and date, as --dump writes them.
std::map<std::pair<int, QString>, qint64> DumpedE1(const QStringList &arguments)
{
    std::map<std::pair<int, QString>, qint64> e1;
    for (const QString &line : TSimProcess::Dump(arguments)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o.contains("table"))
            e1[{o["table"].toInt(), o["date"].toString()}] = qint64(o["E1"].toDouble());
    }
    return e1;
}

TEST_F(Glt2V3Reading, OldAndNewDevicesDeliverCurrentValuesAndBothArchives)
{
    const struct {
        const char *model;
        bool newFirmware;
        std::uint32_t number;
    } cases[] = {{"glt2v3", false, 30123456}, {"glt2v3", true, 30123456}, {"zmv1v2", false, 81020304},
                 {"zmv1v2", true, 81020304}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.newFirmware ? " new" : " old"));
        Settings(kCurrentDaysHours);
        const QStringList arguments = Sim(c.model, c.newFirmware ? QStringList{"--new-firmware"} : QStringList{});
        TSimProcess sim(arguments);
        ASSERT_TRUE(sim.Running());
        const TV3Reading reading = Read(sim);
        ASSERT_TRUE(reading.ended);
        EXPECT_FALSE(reading.error);
        EXPECT_TRUE(reading.inMainThread);
        EXPECT_EQ(reading.config.DeviceNumber(), c.number);
        EXPECT_EQ(reading.config.NewFirmware(), c.newFirmware);
        EXPECT_EQ(reading.config.Field("PactT1"), 7000u);   // from the second configuration telegram

        ASSERT_EQ(reading.current.size(), 1u);
        const TGLT2V3xx &current = reading.current[0];
        EXPECT_EQ(CurrentDate(current.First), WallTime(QDateTime::fromString(kNow, "yyyy-MM-dd HH:mm")));
        const auto e1 = DumpedE1(arguments);
        EXPECT_EQ(qint64(current.First.E1), e1.at({1, kNow}));
        EXPECT_FLOAT_EQ(current.Second.P1, 0.6f);

        // The end marker after the third entry ends each archive without a callback.
        EXPECT_EQ(reading.Dates(2), QStringList({"28.02 00:00", "27.02 00:00", "26.02 00:00"}));
        EXPECT_EQ(reading.Dates(3), QStringList({"28.02 14:00", "28.02 13:00", "28.02 12:00", "28.02 11:00"}));
        for (const auto &[table, entry] : reading.entries) {
            const QString date = ArchiveDate(entry.Second.DT).toString("yyyy-MM-dd HH:mm");
            EXPECT_EQ(qint64(entry.Second.E1), e1.at({table, date})) << date.toStdString();
            EXPECT_FLOAT_EQ(entry.First.P1Avg, 6.0f);
        }
        EXPECT_TRUE(log.Contains(QStringLiteral("Обработаны суточные данные за 28.02.2024 по прибору \"Котельная 1:[")));
        EXPECT_TRUE(log.Contains(QStringLiteral("Обработаны часовые данные за 28.02.2024 11:00:00 по прибору")));
    }
}

TEST_F(Glt2V3Reading, LimitsAndTheLastStoredDateEndTheArchives)
{
    TSimProcess sim(Sim("glt2v3", {"--days", "10", "--hours", "10"}));
    ASSERT_TRUE(sim.Running());
    Settings(kCurrentDaysHours, 2, 3);
    TV3Reading reading = Read(sim);
    ASSERT_TRUE(reading.ended);
    EXPECT_EQ(reading.Dates(2), QStringList({"28.02 00:00", "27.02 00:00"}));
    EXPECT_EQ(reading.Dates(3).size(), 3);

    // An entry of exactly the last stored date comes again; the next older one ends the loop.
    Settings(kCurrentDaysHours);
    reading = Read(sim, WallTime(QDate(2024, 2, 26), QTime(0, 0)));
    EXPECT_EQ(reading.Dates(2), QStringList({"28.02 00:00", "27.02 00:00", "26.02 00:00"}));
    EXPECT_TRUE(reading.Dates(3).size() == 10);
    ASSERT_EQ(reading.current.size(), 1u);
    // Current values not newer than the last stored date are not delivered.
    reading = Read(sim, WallTime(QDate(2024, 2, 28), QTime(14, 23)));
    EXPECT_TRUE(reading.current.empty());
}

TEST_F(Glt2V3Reading, AnAnswerTheSettingsDoNotPermitIsRequestedAgainFiveTimes)
{
    TSimProcess sim(Sim("glt2v3"));
    ASSERT_TRUE(sim.Running());
    Settings(8);   // daily errors only: the daily loop runs, but no data may be used
    const TV3Reading reading = Read(sim);
    ASSERT_TRUE(reading.ended);
    sim.Stop();
    EXPECT_TRUE(reading.entries.empty());
    // Five fetches of five requests each, then the loop gives up.
    EXPECT_EQ(sim.Received("REQ_UD2 data request"), 25);
    EXPECT_EQ(sim.Received("REQ_UD2 error request"), 0);
    EXPECT_TRUE(log.Contains(QStringLiteral("Архив не прочитан: нет полных записей после 5 запросов подряд")));
    EXPECT_TRUE(log.Contains(QStringLiteral("Чтение дневных данных окончено по прибору")));
}

TEST_F(Glt2V3Reading, ADeviceWithoutSecondTelegramsEndsEachArchiveAfterFiveFetches)
{
    TSimProcess sim(Sim("glt2v3", {"--no-second"}));
    ASSERT_TRUE(sim.Running());
    Settings(kCurrentDaysHours);
    const TV3Reading reading = Read(sim, {}, 150);
    ASSERT_TRUE(reading.ended);
    sim.Stop();
    EXPECT_TRUE(reading.current.empty());
    EXPECT_TRUE(reading.entries.empty());
    EXPECT_FALSE(reading.error);
    // Each block: one first telegram, then the four attempts left for the second.
    EXPECT_EQ(sim.Received("REQ_UD2 data request"), 1 + 1 + 5 + 5);
    EXPECT_EQ(sim.Received("REQ_UD2 error request"), 4 + 4 + 5 * 4 + 5 * 4);
    const QStringList rows = log.Rows();
    EXPECT_EQ(rows.filter(QStringLiteral("Архив не прочитан")).size(), 2);
    EXPECT_TRUE(rows.filter(QStringLiteral("Общая ошибка чтения")).isEmpty());
}

TEST_F(Glt2V3Reading, ANewDeviceWhoseChecksumsNeverHoldDeliversNothing)
{
    TSimProcess sim(Sim("glt2v3", {"--new-firmware", "--fault", "checksum,data"}));
    ASSERT_TRUE(sim.Running());
    Settings(kCurrentDaysHours);
    const TV3Reading reading = Read(sim);
    ASSERT_TRUE(reading.ended);
    sim.Stop();
    EXPECT_TRUE(reading.current.empty());
    EXPECT_TRUE(reading.entries.empty());
    // The first configuration telegram is taken unchecked (the firmware is
    // not known yet) and tells the firmware; every later answer fails.
    EXPECT_TRUE(reading.config.NewFirmware());
    EXPECT_EQ(reading.config.Field("PactT1"), 0u);
    EXPECT_EQ(sim.Received("REQ_UD2 data request"), 1 + 1 + 5 + 5);
    EXPECT_EQ(sim.Received("REQ_UD2 error request"), 1);
    const QStringList rows = log.Rows();
    EXPECT_EQ(rows.filter(QStringLiteral("Ошибка CRC суммы пакета данных.")).size(), 1 + 1 + 5 + 5);
    EXPECT_EQ(rows.filter(QStringLiteral("Архив не прочитан")).size(), 2);
}

TEST_F(Glt2V3Reading, AnOldDeviceTakesAnswersWithoutTestingTheirChecksum)
{
    TSimProcess sim(Sim("glt2v3", {"--fault", "checksum,data"}));
    ASSERT_TRUE(sim.Running());
    Settings(kCurrentDaysHours);
    const TV3Reading reading = Read(sim);
    ASSERT_TRUE(reading.ended);
    EXPECT_EQ(reading.current.size(), 1u);
    EXPECT_EQ(reading.entries.size(), 3u + 4u);
}

TEST_F(Glt2V3Reading, ASilentDeviceEndsTheReadingWithAGeneralError)
{
    TSimProcess sim(Sim("glt2v3", {"--fault", "silence,data"}));
    ASSERT_TRUE(sim.Running());
    Settings(kCurrentDaysHours);
    const TV3Reading reading = Read(sim, {}, 150);
    ASSERT_TRUE(reading.ended);
    sim.Stop();
    EXPECT_TRUE(reading.error);
    EXPECT_EQ(sim.Received("REQ_UD2 data request"), 5 + 5);   // configuration, current values
    EXPECT_TRUE(log.Contains(QStringLiteral("Общая ошибка чтения прибора \"Котельная 1:[")));
    EXPECT_FALSE(log.Contains(QStringLiteral("Чтение дневных данных по прибору")));
    EXPECT_TRUE(log.Contains(QStringLiteral("Окончено чтение даных по прибору")));
}

// A new device's answer is as long as its frame says: L = 0xED makes 243
// bytes whatever was asked for, and an old device's answer longer than
// asked for fails.
TEST_F(Glt2V3Reading, ANewDeviceIsWaitedForAsLongAsItsFrameSays)
{
    TSimProcess sim(Sim("glt2v3"));
    ASSERT_TRUE(sim.Running());
    for (const bool newDevice : {true, false}) {
        TGlt2V3Device reader(TTransport::Serial);
        reader.FCData = SerialMeter(sim.Line());
        reader.FmaxTimeOut = 1000;
        if (newDevice)
            reader.FConfigData.Raw[251] = 4;   // MainCode1
        reader.FMBusNet->SetParam(reader.FCData);
        ASSERT_EQ(reader.FMBusNet->Connect(), 0);
        ASSERT_EQ(reader.SelectData(slCurrent), 1);
        reader.MBus = std::make_unique<TMBus>(mfShort);
        reader.MBus->SetFlag(kMBusReqUd2, mbC);
        reader.MBus->SetFlag(1, mbA);
        reader.SendMBusFrame();
        const int answer = reader.WaitAnswer(100);
        if (newDevice) {
            EXPECT_EQ(answer, 1);
            EXPECT_EQ(reader.ReadBuffer[1], 0xED);
            EXPECT_EQ(reader.lenReadBuffer, 243);
        } else {
            EXPECT_EQ(answer, -1);
        }
    }
}

} // namespace
