#include "protocols/rdx14/Rdx14.h"

#include "core/DateText.h"
#include "SimProcess.h"
#include "support/CounterRun.h"
#include "support/ReadingTest.h"
#include "support/SerialMeter.h"
#include "support/TestLog.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

constexpr const char *kNow = "2024-02-28 14:23";

struct TDelivered {
    TRDX14Rec record;
    std::int64_t list;
    int table;
    TRdx14Codes codes;
};

struct TReading {
    std::vector<TDelivered> records;
    std::vector<TRDX14ConfigData> settings;   // as the receiver got them
    bool ended = false;
    bool error = false;

    QStringList Dates(int table) const
    {
        QStringList dates;
        for (const TDelivered &d : records)
            if (d.table == table)
                dates << d.record.DandT.toString("dd.MM HH:mm");
        return dates;
    }
};

// What the simulator holds: its settings by name (temperatures in
// hundredths) and its readings by table and date.
struct TSimContent {
    QJsonObject settings;
    std::map<std::pair<int, QString>, QJsonObject> readings;
};

TSimContent Content(const QStringList &arguments)
{
    TSimContent content;
    for (const QString &line : TSimProcess::Dump(arguments)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o.contains("settings"))
            content.settings = o["settings"].toObject();
        else
            content.readings[{o["table"].toInt(), o["date"].toString()}] = o;
    }
    return content;
}

class Rdx14Reading : public TReadingTest {
protected:
    // Runs one task of the reader against the simulator: 0 data, 1 write
    // work over device, 2 settings.
    static TReading Run(const TSimProcess &sim, int task, std::uint16_t archives = 1,
                        const TRDX14ConfigData &device = {}, const TRDX14ConfigData &work = {})
    {
        auto *reader = new TRDX14(TTransport::Serial);
        reader->FCData = SerialMeter(sim.Line());
        reader->FmaxTimeOut = 3000;
        reader->FTType = archives;
        reader->FConfigData = device;
        reader->FWorkConfig = work;
        TReading reading;
        reader->SetAddDataCallBack([&](const TRDX14Rec &r, std::int64_t list, std::uint16_t table,
                                       const TRdx14Codes &codes) { reading.records.push_back({r, list, table, codes}); });
        reader->SetAddConfigDataCallback([&](const TRDX14ConfigData &c) { reading.settings.push_back(c); });
        if (task == 1)
            reader->wConfData = 1;
        else if (task == 2)
            reader->wConfData = 2;
        reading.ended = RunToEnd<TRDX14>(reader, [&](TRDX14 &r) { reading.error = r.FError; });
        return reading;
    }

    static void ExpectSettings(const TRDX14ConfigData &config, const QJsonObject &sent)
    {
        int compared = 0;
        for (const TRdx14Setting &s : Rdx14Settings())
            for (int circuit = 0; circuit < (s.Shared() ? 1 : 2); ++circuit) {
                const double scale = s.Kind() == TRdx14Setting::Temperature ? 100.0 : 1.0;
                EXPECT_EQ(SettingValue(config, s, circuit) * scale, sent[s.name[circuit]].toDouble()) << s.name[circuit];
                ++compared;
            }
        EXPECT_EQ(compared, sent.size()) << "every setting the controller has, nothing else";
    }

    TTestLog log;
};

TEST_F(Rdx14Reading, AReadingDeliversTheSettingsAndWhatTheArchivesHold)
{
    Settings(0xFF);
    const QStringList arguments = {"--model", "rdx14", "--now", kNow, "--days", "3", "--hours", "4"};
    TSimProcess sim(arguments);
    ASSERT_TRUE(sim.Running());
    const TReading reading = Run(sim, 0);
    ASSERT_TRUE(reading.ended);
    EXPECT_FALSE(reading.error);

    const TSimContent sent = Content(arguments);
    ASSERT_EQ(reading.settings.size(), 1u);
    ExpectSettings(reading.settings.front(), sent.settings);
    EXPECT_EQ(Rdx14ConfigTime(reading.settings.front().DataT).toString("dd.MM.yyyy HH:mm"), "28.02.2024 14:23");

    ASSERT_EQ(reading.records.size(), sent.readings.size()) << "1 current, 3 daily, 4 hourly";
    for (const TDelivered &d : reading.records) {
        const auto found = sent.readings.find({d.table, d.record.DandT.toString("yyyy-MM-dd HH:mm")});
        ASSERT_NE(found, sent.readings.end());
        std::int64_t list = 0;
        for (int entry = 1; entry < kRdx14Channels; ++entry) {
            const char *column = kRdx14ChannelNames[std::size_t(entry)];
            if (!found->second.contains(column))
                continue;
            list |= Rdx14ChannelMask(entry);
            EXPECT_EQ(Rdx14ChannelValue(d.record, entry), found->second[column].toDouble()) << column;
        }
        EXPECT_EQ(d.list, list);
        EXPECT_EQ(d.record.Number, "0014012345");
    }
    EXPECT_EQ(reading.Dates(2), (QStringList{"28.02 00:00", "27.02 00:00", "26.02 00:00"}));
    EXPECT_EQ(reading.Dates(3), (QStringList{"28.02 14:00", "28.02 13:00", "28.02 12:00", "28.02 11:00"}));
    // Each value's code is the VIF of the record that carried it.
    const TDelivered &daily = reading.records[1];
    EXPECT_EQ(daily.codes[1], 0x67) << "outdoor in whole degrees";
    EXPECT_EQ(daily.codes[3], 0x5F) << "daily return in whole degrees";
    EXPECT_EQ(reading.records.front().codes[1], 0x65);
    EXPECT_EQ(reading.records.front().codes[6], 0x59);
}

TEST_F(Rdx14Reading, TheArchiveChoiceDecidesWhatIsRead)
{
    Settings(0xFF);
    struct TCase {
        std::uint16_t archives;
        int days, hours;
    };
    for (const TCase c : {TCase{2, 2, 0}, TCase{3, 0, 3}, TCase{0, 0, 0}}) {
        SCOPED_TRACE(c.archives);
        TSimProcess sim({"--model", "rdx14", "--now", kNow, "--days", "2", "--hours", "3"});
        ASSERT_TRUE(sim.Running());
        const TReading reading = Run(sim, 0, c.archives);
        ASSERT_TRUE(reading.ended);
        EXPECT_EQ(reading.Dates(1).size(), 1);
        EXPECT_EQ(reading.Dates(2).size(), c.days);
        EXPECT_EQ(reading.Dates(3).size(), c.hours);
    }
}

TEST_F(Rdx14Reading, AWriteChangesExactlyTheEditedSettingsAndReadsThemBack)
{
    TSimProcess sim({"--model", "rdx14", "--now", kNow});
    ASSERT_TRUE(sim.Running());
    const TReading before = Run(sim, 2);
    ASSERT_EQ(before.settings.size(), 1u);
    const TRDX14ConfigData device = before.settings.front();

    TRDX14ConfigData work = device;
    work.K[0].tso1 = 90.5;
    work.K[1].dn[2][1] = 38;
    work.K[1].kp = 22;
    work.intRec = 10;
    const TReading write = Run(sim, 1, 1, device, work);
    ASSERT_TRUE(write.ended);
    EXPECT_FALSE(write.error);
    sim.Stop();
    QStringList written;
    for (const QString &line : sim.Log())
        for (const QString &part : line.split(", "))
            if (const int at = part.indexOf("written "); at >= 0)
                written << part.mid(at);
    EXPECT_EQ(written, (QStringList{"written tso1OTP1 := 9050", "written dn_3_k2_2 := 38", "written intRec := 10",
                                    "written kp_k2 := 22"}));
    ASSERT_EQ(write.settings.size(), 1u) << "the read-back";
    TRDX14ConfigData readBack = write.settings.front();
    readBack.DataT = work.DataT;
    EXPECT_EQ(readBack, work);
    EXPECT_TRUE(log.Rows().contains("Настройки записаны в прибор и прочитаны обратно без расхождений: \"Котельная 1:[0020123456]\" ."));
}

TEST_F(Rdx14Reading, WritingNothingSendsNothingAndStillReadsBack)
{
    TSimProcess sim({"--model", "rdx14", "--now", kNow});
    ASSERT_TRUE(sim.Running());
    const TReading before = Run(sim, 2);
    ASSERT_EQ(before.settings.size(), 1u);
    const TReading write = Run(sim, 1, 1, before.settings.front(), before.settings.front());
    EXPECT_FALSE(write.error);
    EXPECT_EQ(write.settings.size(), 1u);
    sim.Stop();
    EXPECT_EQ(sim.Received("CI 51"), 0);
}

TEST_F(Rdx14Reading, ASpoiltSettingsTelegramIsAskedForAgain)
{
    struct TCase {
        const char *fault;
        bool read;
    };
    for (const TCase c : {TCase{"checksum:1", true}, TCase{"short:2", true}, TCase{"checksum", false},
                          TCase{"short", false}}) {
        SCOPED_TRACE(c.fault);
        TSimProcess sim({"--model", "rdx14", "--now", kNow, "--settings-fault", c.fault});
        ASSERT_TRUE(sim.Running());
        const TReading reading = Run(sim, 2);
        ASSERT_TRUE(reading.ended);
        EXPECT_EQ(reading.settings.size(), c.read ? 1u : 0u);
        EXPECT_EQ(reading.error, !c.read);
    }
}

TEST_F(Rdx14Reading, WithoutSettingsTheCurrentValuesStillCome)
{
    Settings(0xFF);
    TSimProcess sim({"--model", "rdx14", "--now", kNow, "--settings-fault", "checksum"});
    ASSERT_TRUE(sim.Running());
    const TReading reading = Run(sim, 0, 0);
    ASSERT_TRUE(reading.ended);
    EXPECT_TRUE(reading.settings.empty());
    EXPECT_EQ(reading.Dates(1).size(), 1);
}

} // namespace
