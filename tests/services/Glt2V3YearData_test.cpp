// The yearly figures of a GLT-2 V3 meter on a small archive, against
// values worked by hand.
#include "services/glt2v3/Glt2V3YearData.h"
#include "storage/CounterDB.h"

#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

class YearDataTest : public ::testing::Test {
protected:
    // V1 and V2 in litres, T1 and WORKTIME (seconds) of a daily or hourly row.
    void Row(const char *table, const char *date, double v1, double v2 = 0, double t1 = 0, int work = 0)
    {
        FFile.Db().UpdateIBQueryValues(
            QStringLiteral("INSERT INTO %1 (CID, DT, V1, V2, T1AVG, WORKTIME) VALUES (7, ?, ?, ?, ?, ?);").arg(table),
            {QDateTime::fromString(date, "dd.MM.yyyy HH:mm"), v1, v2, t1, work});
    }
    void SetUp() override
    {
        Row("GLT2V3DATADAY", "01.03.2024 00:00", 10000, 0, 55.5, 3600);
        Row("GLT2V3DATADAY", "15.03.2024 00:00", 25000, 0, 60, 7200);
        Row("GLT2V3DATADAY", "01.04.2024 00:00", 40000, 0, 52.25, 3600 * 11);
        Row("GLT2V3DATADAY", "20.04.2024 00:00", 41000);
        Row("GLT2V3DATAHOUR", "05.03.2024 00:00", 0, 7000);
        Row("GLT2V3DATAHOUR", "05.03.2024 23:00", 0, 9500);
        Row("GLT2V3DATAHOUR", "06.03.2024 02:00", 0, 99999);   // after the day's end
    }
    QVariant Year(const char *name, bool cumulative = false)
    {
        TGlt2V3YearData data(FFile.Db(), 7, QDate(2024, 3, 5), QDate(2024, 12, 31), cumulative);
        QVariant value;
        EXPECT_TRUE(data.YearValue(QLatin1String(name), value)) << name;
        return value;
    }

    TTestSettings FSettings;
    TTestDatabase FFile;
};

TEST_F(YearDataTest, AMonthGrowsToTheFirstRowOfTheNextOrItsOwnLast)
{
    const std::tuple<const char *, bool, double> cases[] = {
        {"v1MarBegin", false, 30},     // 40 000 − 10 000 litres
        {"v1MarBegin", true, 40},      // the counter itself
        {"v1AprBegin", false, 1},      // no May row: April's last
        {"t1MarBegin", false, 52.25},  // a level: April's first row as it is
        {"v1JanBegin", false, 0},      // no rows at all
        {"v1JanNextBegin", false, 0},
        {"ItogMonthV1", false, 30},    // the month the period starts in
        {"ItogYearV1", true, 31},      // every month's growth, cumulative or not
        {"ItogDayV2", false, 2.5},     // 9 500 − 7 000 litres on 5 March
        {"ItogDayT1", false, 0},
    };
    for (const auto &[name, cumulative, expected] : cases)
        EXPECT_DOUBLE_EQ(Year(name, cumulative).toDouble(), expected) << name << (cumulative ? " cumulative" : "");
}

TEST_F(YearDataTest, ErrorsAreTheMonthsGrowthInHoursAndTheLegendHasItsDefaults)
{
    TGlt2V3YearData data(FFile.Db(), 7, QDate(2024, 3, 5), QDate(2024, 12, 31), true);
    QVariant value;
    ASSERT_TRUE(data.ErrorValue("TON", value));
    EXPECT_DOUBLE_EQ(value.toDouble(), 10);   // 11 h on 1 April less 1 h on 1 March
    ASSERT_TRUE(data.ErrorValue("G6EmptyError", value));
    EXPECT_DOUBLE_EQ(value.toDouble(), 0);
    EXPECT_FALSE(data.ErrorValue("G7EmptyError", value));
    EXPECT_EQ(Year("kanalVisible1").toBool(), false);
    EXPECT_EQ(Year("kanalName6").toString(), QString());
    EXPECT_EQ(Year("kanalColor3").toLongLong(), 0xFFFFFF);
    for (const char *name : {"v7MarBegin", "V1MarBegin", "v1MarEnd", "ItogWeekV1", "kanalName7"})
        EXPECT_FALSE(data.YearValue(QLatin1String(name), value)) << name;
}

} // namespace
