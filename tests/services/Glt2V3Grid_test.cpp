// The GLT-2 V3 grid on a small archive, against values worked by hand.
#include "core/NumberText.h"
#include "protocols/glt2v3/Glt3Config.h"
#include "services/glt2v3/Glt2V3Grid.h"
#include "storage/CounterDB.h"

#include "support/Glt3ConfigBlock.h"
#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

// Energies in MWh, every channel on, system 1 in scheme A1 with a reverse
// counter on channel 1.
TGLT3Config Config()
{
    TGLT3Config config;
    SetConfigField(config, "TCode", 1);
    SetConfigField(config, "System1Code", 4);
    SetConfigField(config, "System2Code", 4);
    SetConfigField(config, "VMode", 0x3F);
    SetConfigField(config, "TMode", 0x7F);
    SetConfigField(config, "PMode", 0x7F);
    SetConfigField(config, "Rev1Number", 1);
    return config;
}

constexpr double kMWh = 3600000;

class Glt2V3GridTest : public ::testing::Test {
protected:
    // A row of the table: E1 in joules, V1 in litres, T1, the idle seconds
    // and the counter of negative Q1.
    void Row(const char *table, const char *date, double e1, double v1, double t1 = 50, int idle = 0, int q1neg = 0)
    {
        const bool current = QLatin1String(table) == QLatin1String("GLT2V3DATA");
        FFile.Db().UpdateIBQueryValues(
            QStringLiteral("INSERT INTO %1 (CID, DT, E1, V1, V1R, %2, %3, TIMEQ1NEG) VALUES (7, ?, ?, ?, ?, ?, ?, ?);")
                .arg(QLatin1String(table), current ? "T1" : "T1AVG", current ? "T2" : "IDLETIME"),
            {QDateTime::fromString(date, "dd.MM.yyyy HH:mm"), e1, v1, v1 / 10, t1, idle, q1neg});
    }

    TGlt2V3Grid Load(int tab, const char *from, const char *to, bool realCalc = false)
    {
        TGlt2V3GridOptions options;
        options.Tab = tab;
        options.Days = std::pair{QDate::fromString(from, "dd.MM.yyyy"), QDate::fromString(to, "dd.MM.yyyy")};
        options.RealCalc = realCalc;
        options.Cumulative = FCumulative;
        options.Plain = FPlain;
        options.SortMode = FSortMode;
        TGlt2V3Grid grid;
        grid.Load(FFile.Db(), 7, Config(), options);
        return grid;
    }

    // The texts of the named column, rows in display order.
    static QStringList Column(const TGlt2V3Grid &grid, const QString &caption)
    {
        int column = -1;
        for (int c = 0; c < grid.Columns().size(); ++c)
            if (grid.Columns()[c].Caption.startsWith(caption))
                column = c;
        EXPECT_GE(column, 0) << caption.toStdString();
        QStringList texts;
        for (int r = 0; r < grid.RowCount() && column >= 0; ++r)
            texts << grid.Text(r, column);
        return texts;
    }

    TTestSettings FSettings;
    TTestDatabase FFile;
    bool FCumulative = false;
    bool FPlain = false;
    int FSortMode = 1;
};

TEST_F(Glt2V3GridTest, EachTabHasItsFixedColumnsWhateverTheConfiguration)
{
    for (const auto &[tab, count] : {std::pair{1, 54}, {2, 42}, {3, 42}, {4, 52}, {5, 55}, {6, 55}}) {
        EXPECT_EQ(Glt2V3Columns(tab, Config(), true).size(), count) << tab;
        EXPECT_EQ(Glt2V3Columns(tab, TGLT3Config{}, false).size(), count) << tab;
    }
}

TEST_F(Glt2V3GridTest, TheSystemShownAndTheReverseChannelsChooseTheVisibleColumns)
{
    const auto shown = [](const TGLT3Config &config, bool system1) {
        QStringList captions;
        for (const TGlt2V3Column &column : Glt2V3Columns(2, config, system1))
            if (column.Shown)
                captions << column.Caption.section(u',', 0, 0);
        return captions;
    };
    EXPECT_EQ(shown(Config(), true), (QStringList{"ДАТА", "Q1", "Q3", "Q1 rev", "V1", "V1 rev", "M1", "M1 rev", "V2",
                                                   "M2", "T1", "T2", "T7", "P1", "P2"}));
    EXPECT_EQ(shown(Config(), false), (QStringList{"ДАТА", "Q2", "Q4", "V3", "M3", "V4", "M4", "V5", "M5", "V6", "M6",
                                                    "T3", "T4", "T5", "T6", "T7", "P3", "P4", "P5", "P6", "P7"}));
    TGLT3Config noReverse = Config();
    SetConfigField(noReverse, "Rev1Number", 0);
    EXPECT_FALSE(shown(noReverse, true).contains("V1 rev"));
}

// Days 9, 10 and 11 March: E1 grows by 2 MWh, then by 1; V1 grows by 5 m3,
// then rolls over.
class DailyGrowth : public Glt2V3GridTest {
protected:
    void SetUp() override
    {
        Row("GLT2V3DATADAY", "09.03.2024 00:00", 10 * kMWh, 10000);
        Row("GLT2V3DATADAY", "10.03.2024 00:00", 12 * kMWh, 15000);
        Row("GLT2V3DATADAY", "11.03.2024 00:00", 13 * kMWh, 400);
    }
};

TEST_F(DailyGrowth, EachDayShowsTheGrowthToTheNextDayAndARollOverShowsNone)
{
    const TGlt2V3Grid grid = Load(2, "10.03.2024", "10.03.2024");
    EXPECT_EQ(Column(grid, "ДАТА"), (QStringList{"10.03.2024", "09.03.2024"}));
    EXPECT_EQ(Column(grid, "Q1,"), (QStringList{FormatE(1), FormatE(2)}));
    EXPECT_EQ(Column(grid, "V1,"), (QStringList{FormatE(0), FormatE(5)}));
    EXPECT_EQ(Column(grid, "V1 rev"), (QStringList{FormatE(0), FormatE(0.5)}));
    EXPECT_EQ(Column(grid, "V2,"), (QStringList{QString(), QString()}));   // never stored
}

TEST_F(DailyGrowth, WithRealCalcTheWalkStartsOnTheFirstDayAndMayShowTheCounters)
{
    const TGlt2V3Grid grid = Load(2, "10.03.2024", "10.03.2024", true);
    EXPECT_EQ(Column(grid, "ДАТА"), QStringList{"10.03.2024"});
    EXPECT_EQ(Column(grid, "Q1,"), QStringList{FormatE(1)});
    FCumulative = true;
    EXPECT_EQ(Column(Load(2, "10.03.2024", "10.03.2024", true), "V1,"), QStringList{FormatE(0.4)});
}

TEST_F(DailyGrowth, TheZmv1v2GridShowsTheDifferenceToTheRowBelowUnclamped)
{
    FPlain = true;
    const TGlt2V3Grid newest = Load(2, "09.03.2024", "11.03.2024");
    EXPECT_EQ(Column(newest, "V1,"), (QStringList{FormatE(-14.6), FormatE(5), FormatE(10)}));
    EXPECT_EQ(Column(newest, "Q1,"), (QStringList{FormatE(1), FormatE(2), FormatE(10)}));
    FSortMode = 2;
    EXPECT_EQ(Column(Load(2, "09.03.2024", "11.03.2024"), "Q1,"), (QStringList{FormatE(-2), FormatE(-1), FormatE(13)}));
}

TEST_F(Glt2V3GridTest, AnHourWithoutItsRowShowsNoGrowthRatherThanTheWholeCounter)
{
    Row("GLT2V3DATAHOUR", "10.03.2024 10:00", 10 * kMWh, 1000);
    Row("GLT2V3DATAHOUR", "10.03.2024 11:00", 11 * kMWh, 3000);
    Row("GLT2V3DATAHOUR", "10.03.2024 13:00", 12 * kMWh, 4000);
    const TGlt2V3Grid grid = Load(3, "10.03.2024", "10.03.2024", true);
    // 09:00 and 12:00 end in a stored row but start in none.
    EXPECT_EQ(Column(grid, "ДАТА"), (QStringList{"10.03.2024 12:00:00", "10.03.2024 10:00:00", "10.03.2024 09:00:00"}));
    EXPECT_EQ(Column(grid, "V1,"), (QStringList{QString(), FormatE(2), QString()}));
    EXPECT_EQ(Column(grid, "T1,"), (QStringList{QString(), FormatF(50), QString()}));
}

TEST_F(Glt2V3GridTest, AnHourlyTabOverAYearAndAPeriodWithoutRowsStayCheap)
{
    Row("GLT2V3DATAHOUR", "10.03.2024 10:00", 10 * kMWh, 1000);
    EXPECT_EQ(Load(3, "01.01.2024", "31.12.2024").RowCount(), 1);
    EXPECT_EQ(Load(3, "01.01.2023", "31.12.2023").RowCount(), 0);
    EXPECT_EQ(Load(2, "11.03.2024", "10.03.2024").RowCount(), 0);   // a period the wrong way round
}

TEST_F(Glt2V3GridTest, ErrorTabsCountTheGrowthSinceTheRowBelowAndTheOldestItsCounters)
{
    Row("GLT2V3DATADAY", "09.03.2024 00:00", 0, 0, 50, 3600, 7);
    Row("GLT2V3DATADAY", "10.03.2024 00:00", 0, 0, 50, 3600 + 7200, 10);
    const TGlt2V3Grid grid = Load(5, "10.03.2024", "11.03.2024");
    EXPECT_EQ(Column(grid, "ДАТА"), (QStringList{"10.03.2024", "09.03.2024"}));
    EXPECT_EQ(Column(grid, "-Q1"), (QStringList{"3", "7"}));
    EXPECT_EQ(Column(grid, "T прст"), (QStringList{"02:00:00", "01:00:00"}));
    EXPECT_EQ(Column(grid, "T раб"), (QStringList{"22:00:00", "23:00:00"}));
}

TEST_F(Glt2V3GridTest, CurrentValuesAreClampedAtZeroExceptOnTheZmv1v2)
{
    Row("GLT2V3DATA", "10.03.2024 12:00", -kMWh, -2000, 48.5);
    EXPECT_EQ(Column(Load(1, "10.03.2024", "10.03.2024"), "Q1,"), QStringList{FormatE(0)});
    FPlain = true;
    const TGlt2V3Grid plain = Load(1, "10.03.2024", "10.03.2024");
    EXPECT_EQ(Column(plain, "Q1,"), QStringList{FormatE(-1)});
    EXPECT_EQ(Column(plain, "V1,"), QStringList{FormatE(-2)});
    EXPECT_EQ(Column(plain, "T1,"), QStringList{FormatF(48.5)});
}

} // namespace
