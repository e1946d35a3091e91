// A whole reading of the simulated GLT-2 V3, stored as every reading stores
// it: its records, and the configuration that names the device.

#include "core/DateText.h"
#include "core/MeterKinds.h"
#include "services/ReaderSetup.h"
#include "storage/CounterDB.h"

#include "core/Settings.h"
#include "SimProcess.h"
#include "support/CounterRun.h"
#include "support/SerialMeter.h"
#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

constexpr const char *kNow = "2024-02-28 14:23";

class Glt2V3StoredReading : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        TTestSettings::Change([](TGLT2Opt &opt) {
            opt.Reads = 1 | 2 | 4;
            opt.cMBUS = false;
        });
        FFile.Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER, ADDRESS) VALUES (7, 'Котельная 1', 7, '0', 1);");
    }

    // Reads the meter through the one reader set-up, as a view and the
    // background reading do, storing each record as it comes.
    bool ReadAndStore(const TSimProcess &sim)
    {
        const PCounterData meter = SerialMeter(sim.Line());
        meter->ctype = mkGLT2v2;
        meter->number = QStringLiteral("0");
        std::unique_ptr<TAbstructCounter> reader = PrepareReader(TReaderKind::Glt2V3, meter, FFile.Db());
        return reader && RunToEnd<TAbstructCounter>(reader.release(), [](TAbstructCounter &) {});
    }

    QString Value(const QString &query) { return FFile.Value(query); }

    TTestSettings FSettings;
    TTestDatabase FFile;
};

TEST_P(Glt2V3StoredReading, EveryRecordReachesItsTable)
{
    QStringList arguments{"--model", "glt2v3", "--now", kNow, "--days", "3", "--hours", "5"};
    if (QLatin1String(GetParam()) == QLatin1String("new"))
        arguments << "--new-firmware";
    TSimProcess sim(arguments);
    ASSERT_TRUE(sim.Running());
    ASSERT_TRUE(ReadAndStore(sim));

    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2V3DATA WHERE CID=7;"), QStringLiteral("1"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2V3DATADAY WHERE CID=7;"), QStringLiteral("3"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2V3DATAHOUR WHERE CID=7;"), QStringLiteral("5"));
    EXPECT_EQ(Value("SELECT TRIM(NUMBER) FROM COUNTER WHERE ID=7;"), QStringLiteral("0030123456"));
    EXPECT_EQ(Value("SELECT OCTET_LENGTH(BDATA) FROM BIGDATA WHERE CID=7 AND TYPE=7;"), QStringLiteral("308"));

    // The values the simulator says it sent, scaled as stored.
    for (const QString &line : TSimProcess::Dump(arguments)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (!o.contains("table"))
            continue;
        const int table = o["table"].toInt();
        const QString name = table == 1 ? "GLT2V3DATA" : table == 2 ? "GLT2V3DATADAY" : "GLT2V3DATAHOUR";
        const QDateTime date = WallTime(QDateTime::fromString(o["date"].toString(), "yyyy-MM-dd HH:mm"));
        TSelect q(FFile.Db(), QStringLiteral("SELECT E1, V1, T1%1 FROM %2 WHERE CID=7 AND DT=?;")
                                  .arg(table == 1 ? "" : "AVG", name),
                  {date});
        ASSERT_FALSE(q->Eof()) << name.toStdString() << ' ' << o["date"].toString().toStdString();
        EXPECT_DOUBLE_EQ(q->Fields(0).AsDouble(), o["E1"].toDouble());
        EXPECT_DOUBLE_EQ(q->Fields(1).AsDouble(), o["V1"].toDouble() / 100);
        EXPECT_GT(q->Fields(2).AsDouble(), 40.0);   // supply water, winter
    }
}

INSTANTIATE_TEST_SUITE_P(Firmware, Glt2V3StoredReading, ::testing::Values("old", "new"));

} // namespace
