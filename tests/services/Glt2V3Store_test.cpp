#include "services/glt2v3/Glt2V3Store.h"
#include "core/DateText.h"
#include "storage/CounterDB.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class Glt2V3StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFile.Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER, ADDRESS) VALUES (5, 'Котельная O''Brien', 7, '0', 1);");
        FMeter.ID = 5;
        FMeter.name = QStringLiteral("Котельная O'Brien");
        FMeter.number = QStringLiteral("0");
    }
    static TGLT2V3xx Current(int day)
    {
        TGLT2V3xx r;
        r.First.Year = 24, r.First.Month = 2, r.First.Day = std::uint8_t(day), r.First.Hour = 14, r.First.Min = 23;
        return r;
    }
    static TGLT2V3xxLoop Entry(std::uint32_t dt)
    {
        TGLT2V3xxLoop r;
        r.Second.DT = dt;
        return r;
    }
    QString Value(const QString &query) { return FFile.Value(query); }

    TTestSettings FSettings;
    TTestLog FLog;
    TTestDatabase FFile;
    TCounterData FMeter;
};

TEST(Glt2V3Number, AsItsNumberTextStoresIt)
{
    const struct {
        double value;
        double stored;
    } cases[] = {
        {1.0 / 3, 0.333333333333333},
        {double(65.43f), 65.4300003051758},
        {562949953421.31, 562949953421.31},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
        {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Glt2V3Number(c.value), c.stored) << c.value;
    EXPECT_TRUE(std::isnan(Glt2V3Number(std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(Glt2V3StoreTest, CurrentValuesAreScaledAndEveryReadingMakesARow)
{
    QLocale::setDefault(QLocale(QLocale::Russian));   // a decimal comma must not reach the database;
                                                      // the next test starts in the C locale again
    TGLT2V3xx r = Current(28);
    r.First.E1 = 634940;
    r.First.E1R = (std::uint64_t(1) << 49) - 1;
    r.First.V2 = 1801234;
    r.First.M2R = 12345;
    r.First.V1Flow = 41;
    r.First.M6Flow = 7;
    r.Second.T1 = 65.43f;
    r.Second.T7 = std::numeric_limits<float>::quiet_NaN();
    r.Second.P1 = std::numeric_limits<float>::infinity();
    r.Second.P7 = 0.25f;
    r.Second.Times[0] = 11;
    r.Second.Times[50] = 65535;
    ASSERT_TRUE(StoreGlt2V3Current(r, FMeter, FFile.Db()));
    ASSERT_TRUE(StoreGlt2V3Current(r, FMeter, FFile.Db()));   // the same device time again
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2V3DATA WHERE CID=5;"), QStringLiteral("2"));
    TSelect q(FFile.Db(), "SELECT * FROM GLT2V3DATA WHERE CID=5;");
    EXPECT_EQ(q->FieldByName("DT").AsDateTime(), WallTime(QDate(2024, 2, 28), QTime(14, 23)));
    const std::pair<const char *, double> expected[] = {
        {"E1", 634940},  {"E1R", 562949953421311.0}, {"V2", 18012.34}, {"M2R", 123.45}, {"V1FLOW", 4.1},
        {"M6FLOW", 0.7}, {"T1", 65.4300003051758},   {"P7", 0.25},
        {"TIMET12MIN", 11}, {"TIMEG6EMPTY", 65535},  {"V1", 0},
    };
    for (const auto &[column, value] : expected)
        EXPECT_DOUBLE_EQ(q->FieldByName(column).AsDouble(), value) << column;
    // No invented number for NaN and infinity: no value, with a line.
    EXPECT_TRUE(q->FieldByName("T7").IsNull());
    EXPECT_TRUE(q->FieldByName("P1").IsNull());
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Прибор \"Котельная O'Brien\": T7 за 28.02.2024 14:23:00 не число")));
}

TEST_F(Glt2V3StoreTest, CurrentValuesWithoutAValidTimeAreNotStored)
{
    for (const int day : {0, 30}) {   // no day; 30 February
        EXPECT_FALSE(StoreGlt2V3Current(Current(day), FMeter, FFile.Db())) << day;
    }
    TGLT2V3xx badHour = Current(28);
    badHour.First.Hour = 0xFF;   // what an invalid BCD hour becomes
    EXPECT_FALSE(StoreGlt2V3Current(badHour, FMeter, FFile.Db()));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2V3DATA;"), QStringLiteral("0"));
}

TEST_F(Glt2V3StoreTest, AnArchiveEntryIsStoredOnceInTheTableOfItsKind)
{
    TGLT2V3xxLoop r = Entry(86400);
    r.Second.E1 = 1000;
    r.Second.ERevers = 3;
    r.Second.V1 = 250;
    r.Second.M2Revers = 99;
    r.First.T1Avg = 70.5f;
    r.First.P1Avg = 6;
    r.First.P7Avg = std::numeric_limits<float>::quiet_NaN();
    r.First.Times[7] = 120;
    r.First.ErrorsHour = 2;
    r.First.ErrorsDay = 3;
    r.First.ErrorsDeltaT = 4;
    r.First.ErrorsDettaT = 5;
    r.Second.WorkTime = 4000000000u;
    r.Second.ErrorGTPDay = 9;
    ASSERT_TRUE(StoreGlt2V3Archive(r, 2, FMeter, FFile.Db()));
    r.Second.E1 = 2000;
    ASSERT_TRUE(StoreGlt2V3Archive(r, 2, FMeter, FFile.Db()));   // the same date: kept as it was
    ASSERT_TRUE(StoreGlt2V3Archive(r, 3, FMeter, FFile.Db()));   // the hourly table is another
    EXPECT_EQ(Value("SELECT COUNT(*) || ':' || CAST(MAX(E1) AS INTEGER) FROM GLT2V3DATADAY;"), QStringLiteral("1:1000"));
    EXPECT_EQ(Value("SELECT COUNT(*) || ':' || CAST(MAX(E1) AS INTEGER) FROM GLT2V3DATAHOUR;"), QStringLiteral("1:2000"));

    TSelect q(FFile.Db(), "SELECT * FROM GLT2V3DATADAY WHERE CID=5;");
    EXPECT_EQ(q->FieldByName("DT").AsDateTime(), WallTime(QDate(2000, 3, 2), QTime(0, 0)));
    const std::pair<const char *, double> expected[] = {
        {"E1R", 3},          {"V1", 2.5},           {"M2R", 0.99},       {"T1AVG", 70.5},     {"P1AVG", 0.6},
        {"TIMEG1G1MIN", 120},  {"ERRORSHOUR", 2},   {"ERRORSDAY", 3},    {"ERRORSDELTAT", 4},
        {"ERRORSDETTAT", 5}, {"WORKTIME", 4000000000.0}, {"ERRORGTPDAY", 9}, {"IDLETIME", 0},
    };
    for (const auto &[column, value] : expected)
        EXPECT_DOUBLE_EQ(q->FieldByName(column).AsDouble(), value) << column;
    EXPECT_TRUE(q->FieldByName("P7AVG").IsNull());
}

TEST_F(Glt2V3StoreTest, AnEmptyArchiveSlotIsNotStored)
{
    EXPECT_FALSE(StoreGlt2V3Archive(Entry(0), 2, FMeter, FFile.Db()));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2V3DATADAY;"), QStringLiteral("0"));
}

TEST_F(Glt2V3StoreTest, TheConfigurationIsWrittenOnlyWhenItChanges)
{
    TGLT3Config config;
    config.Raw[120] = 42;   // DeviceNumber
    config.Raw[307] = 0xA5;
    ASSERT_TRUE(SaveGlt2V3Config(config, FMeter, FFile.Db()));
    EXPECT_EQ(FMeter.number, QStringLiteral("0000000042"));
    EXPECT_EQ(Value("SELECT TRIM(NUMBER) FROM COUNTER WHERE ID=5;"), QStringLiteral("0000000042"));
    EXPECT_EQ(Value("SELECT COUNT(*) || ':' || MAX(BID) || ':' || MAX(ALLINFO) FROM BIGDATA WHERE CID=5 AND TYPE=7;"),
              QStringLiteral("1:1:Конфигурация прибора Котельная O'Brien"));
    {
        TSelect q(FFile.Db(), "SELECT BDATA FROM BIGDATA WHERE CID=5 AND TYPE=7;");
        const QByteArray stored = q->Fields(0).AsBytes();
        EXPECT_EQ(stored, QByteArray(reinterpret_cast<const char *>(config.Raw.data()), TGLT3Config::kSize));
    }

    // The same block again writes nothing, not even the number.
    FFile.Db().UpdateIBQuery("UPDATE COUNTER SET NUMBER='changed' WHERE ID=5;");
    EXPECT_FALSE(SaveGlt2V3Config(config, FMeter, FFile.Db()));
    EXPECT_EQ(Value("SELECT TRIM(NUMBER) FROM COUNTER WHERE ID=5;"), QStringLiteral("changed"));

    config.Raw[120] = 43;
    EXPECT_TRUE(SaveGlt2V3Config(config, FMeter, FFile.Db()));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM BIGDATA WHERE CID=5 AND TYPE=7;"), QStringLiteral("1"));
    EXPECT_EQ(Value("SELECT TRIM(NUMBER) FROM COUNTER WHERE ID=5;"), QStringLiteral("0000000043"));
}

} // namespace
