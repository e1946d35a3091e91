#include "core/NumberText.h"
#include "core/DateText.h"
#include "core/Settings.h"
#include "core/TableKinds.h"
#include "services/FieldsInfo.h"
#include "services/glt2/Glt2CellText.h"
#include "services/glt2/Glt2GridRows.h"
#include "storage/CounterDB.h"
#include "storage/glt2/Glt2Tables.h"

#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

class GridSettings : public ::testing::Test {
protected:
    static void SetSortMode(int mode)
    {
        TTestSettings::Change([mode](TOpt &opt) { opt.SortMode = std::uint8_t(mode); });
    }
    TTestSettings FSettings;
};

TFieldInfo Stored(int bit, std::uint8_t code)
{
    TFieldInfo f;
    f.fType = FieldBit(bit);
    f.FName = Glt2FieldName(bit);
    f.FRazr = code;
    return f;
}

TFieldInfo Computed(std::uint16_t kind, std::uint8_t code)
{
    TFieldInfo f;
    f.fType = 2;
    f.FAutoType = kind;
    f.FRazr = code;
    return f;
}

using GridText = GridSettings;

TEST_F(GridText, DifferencesRollOverAndAlwaysCountNewerMinusOlder)
{
    EXPECT_DOUBLE_EQ(Difference(1, 3, 998, 1), 5);      // rolled over at 1000
    EXPECT_DOUBLE_EQ(Difference(1, 1003, 998, 1), 5);
    EXPECT_DOUBLE_EQ(Difference(2, 10, 4, 1), 3);
    EXPECT_DOUBLE_EQ(Difference(1, 998, 1003, 2), 5);   // oldest first: this row is the newer
    EXPECT_DOUBLE_EQ(Difference(1, 998, 3, 2), 5);
    EXPECT_DOUBLE_EQ(Difference(1, 7, 7, 1), 0);
}

TEST_F(GridText, ErrorWordsAsTheDeviceShowsThem)
{
    EXPECT_EQ(Error1Text(58), "A 3");
    EXPECT_EQ(Error2Text(10), "4 2 0 0 0");
    EXPECT_EQ(Error3Text(10), "8 1 0 0 0");
    EXPECT_EQ(Error3Text(0x7FFF), "7 7 7 7 7");
    EXPECT_EQ(Error2Text(0x7FFF), "E E E E E");
}

TEST_F(GridText, CellsConvertToTheDisplayUnits)
{
    TTestSettings::Change([](TOpt &opt) { opt.EType = etGk; });
    TGLT2RealRec newer, older;
    newer.DandT = WallTime(QDate(2024, 3, 15), QTime(0, 0));
    newer.E1 = 11.63;       // MWh, code 6
    newer.E2 = 11.63;
    newer.Error1 = 58;
    older.E1 = 0;
    const TGridCodes codes;
    EXPECT_EQ(Glt2CellText(Stored(1, 6), newer, newer, codes), "10.00");
    EXPECT_EQ(Glt2CellText(Computed(1, 6), newer, newer, codes), "20.00");        // E1 + E2
    EXPECT_EQ(Glt2CellText(Computed(2, 6), older, newer, codes), "10.00");        // dE1, newer row above
    EXPECT_EQ(Glt2CellText(Computed(2, 6), newer, newer, codes), "0.00");         // the top row
    EXPECT_EQ(Glt2CellText(Stored(0, 0), newer, newer, codes), "15.03.2024");
    EXPECT_EQ(Glt2CellText(Stored(29, 0), newer, newer, codes), "A 3");
    EXPECT_EQ(Glt2CellText(Stored(36, 32), newer, newer, codes), "0");            // TSUM is never shown
}

TEST_F(GridText, TheV1MinusV2ChangeSplitsIntoRiseAndFall)
{
    TGridCodes codes;
    codes.V1 = 62;
    codes.V2 = 62;
    TGLT2RealRec newer, older;
    newer.V1 = 100;
    newer.V2 = 70;    // 30
    older.V1 = 90;
    older.V2 = 50;    // 40: V1 − V2 fell by 10
    for (int mode : {1, 2}) {
        SetSortMode(mode);
        const TGLT2RealRec &top = mode == 1 ? newer : older;
        const TGLT2RealRec &below = mode == 1 ? older : newer;
        EXPECT_EQ(Glt2CellText(Computed(19, 20), below, top, codes), "-10.00") << mode;   // dV12-
        EXPECT_EQ(Glt2CellText(Computed(20, 20), below, top, codes), "0.00") << mode;     // dV12+
    }
    EXPECT_EQ(Glt2ChartValue(Computed(19, 20), older, &newer, codes), -10);
    EXPECT_FALSE(Glt2ChartValue(Computed(20, 20), older, &newer, codes));
    EXPECT_FALSE(Glt2ChartValue(Computed(2, 6), newer, nullptr, codes));   // the newest has no difference
    EXPECT_DOUBLE_EQ(*Glt2ChartValue(Stored(5, 62), newer, nullptr, codes), 100);
}

// A meter with a daily table of E1, E2 and V1 (code given).
class FieldsInfoTest : public GridSettings {
protected:
    void Describe(std::uint8_t v1Code)
    {
        const struct {
            int bit, num;
            std::uint8_t code;
        } columns[] = {{0, 1, 0}, {1, 2, 6}, {2, 3, 6}, {5, 6, v1Code}};
        for (const auto &c : columns)
            FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO FIELDINFO (CID, FTYPE, NAME, NUM, WIDTH, VISIBLE, "
                                                    "TABLETYPE, RAZR) VALUES (5, %1, '%2', %3, 70, 1, 2, %4);")
                                         .arg(FieldBit(c.bit)).arg(Glt2FieldName(c.bit)).arg(c.num).arg(c.code));
    }
    QStringList Names()
    {
        TFieldInfoCollection fields;
        LoadFieldsInfo(FFile.Db(), 5, tkDays, fields);
        QStringList names;
        for (const TFieldInfo &f : fields)
            names << QStringLiteral("%1/%2/%3").arg(f.FName).arg(f.FWidth).arg(f.FVisible);
        return names;
    }
    TTestDatabase FFile;
};

TEST_F(FieldsInfoTest, ComputedColumnsFollowTheirSourcesAndKeepTheirLook)
{
    Describe(20);
    EXPECT_EQ(Names(), (QStringList{"DT/70/1", "E1/70/1", "dE1/80/1", "E2/70/1", "dE2/80/1", "E1 + E2/80/1",
                                    "V1/70/1", "dV1/80/1"}));
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM AUTOFIELDINFO WHERE CID=5 AND TABLETYPE=2"), "4");

    TFieldInfoCollection fields;
    LoadFieldsInfo(FFile.Db(), 5, tkDays, fields);
    fields.Items(2).FWidth = 120;       // dE1
    fields.Items(2).FVisible = 0;
    SaveFieldWidth(FFile.Db(), 5, tkDays, fields.Items(2));
    SaveFieldVisible(FFile.Db(), 5, tkDays, fields.Items(2));
    fields.Items(1).FWidth = 99;        // E1
    SaveFieldWidth(FFile.Db(), 5, tkDays, fields.Items(1));
    EXPECT_EQ(Names().mid(1, 2), (QStringList{"E1/99/1", "dE1/120/0"}));
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM AUTOFIELDINFO WHERE CID=5 AND TABLETYPE=2"), "4");

    LoadFieldsInfo(FFile.Db(), 5, tkDays, fields);   // a filled collection stays as it is
    EXPECT_EQ(fields.Count(), 8);
}

TEST_F(FieldsInfoTest, AMassColumnGetsTheMassDifference)
{
    Describe(28);
    EXPECT_EQ(Names().last(), "dM1/80/1");
    TFieldInfoCollection current;
    LoadFieldsInfo(FFile.Db(), 5, tkReal, current);   // computed columns only in the archives
    EXPECT_EQ(current.Count(), 0);
}

TEST_F(FieldsInfoTest, RowsOfAPeriodIncludeBothWholeDaysAndSortByDate)
{
    for (const char *dt : {"13.03.2024 23:59:59", "14.03.2024 00:00:00", "15.03.2024 23:59:59", "16.03.2024 00:00:00"})
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO GLT2HOURSDATA (CID, DT, E1, TRUN2) VALUES (5, '%1', 1, 7);").arg(dt));
    const TGridPeriod period{WallTime(QDate(2024, 3, 14), QTime(0, 0)), WallTime(QDate(2024, 3, 15), QTime(23, 59, 59))};
    std::vector<TGLT2RealRec> rows = LoadGlt2Rows(FFile.Db(), 5, tkHours, period);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].DandT, WallTime(QDate(2024, 3, 15), QTime(23, 59, 59)));
    EXPECT_EQ(rows[0].T2run, 7);
    SortGlt2Rows(rows, 2);
    EXPECT_EQ(rows[0].DandT, WallTime(QDate(2024, 3, 14), QTime(0, 0)));
    EXPECT_EQ(LoadGlt2Rows(FFile.Db(), 5, tkHours, std::nullopt).size(), 4u);
}

// A day without a value (NULL) between two days with one: the cells and
// everything computed from them stay empty, never 0, and the next day's
// consumption makes no roll-over of the counter (49.6 -> 0 -> 49.8 would
// read as a counter that went round at 100).
TEST_F(FieldsInfoTest, AMissingValueShowsEmptyAndMakesNoRollOver)
{
    for (const char *row : {"'01.03.2024', 49.6, 10, 100", "'02.03.2024', NULL, NULL, NULL", "'03.03.2024', 49.8, 10, 148"})
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO GLT2DAYSDATA (CID, DT, E1, V1, TRUN) VALUES (5, %1);").arg(row));
    std::vector<TGLT2RealRec> rows = LoadGlt2Rows(FFile.Db(), 5, tkDays, std::nullopt);
    ASSERT_EQ(rows.size(), 3u);   // newest first, as the grid shows them
    const TGLT2RealRec &newest = rows[0], &missing = rows[1], &oldest = rows[2];
    TGridCodes codes;
    codes.V1 = 20;
    const TFieldInfo e1 = Stored(1, 6), dE1 = Computed(2, 6), dH = Computed(16, 32), sum = Computed(1, 6),
                     fall = Computed(19, 20);
    const struct {
        const TFieldInfo &column;
        const TGLT2RealRec &row, &above;
        const char *text;
    } cases[] = {
        {e1, missing, newest, ""},
        {e1, oldest, missing, "49.60"},
        {dE1, missing, newest, ""},
        {dE1, oldest, missing, ""},          // not 50.40, a roll-over from 0
        {dH, oldest, missing, ""},
        {sum, missing, newest, ""},
        {fall, oldest, missing, ""},
        {dE1, newest, newest, "0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Glt2CellText(c.column, c.row, c.above, codes), QLatin1String(c.text)) << c.column.FName.toStdString();
    EXPECT_FALSE(Glt2ChartValue(e1, missing, &newest, codes));
    EXPECT_FALSE(Glt2ChartValue(dE1, missing, &newest, codes));
    EXPECT_FALSE(Glt2ChartValue(dE1, oldest, &missing, codes));
    EXPECT_DOUBLE_EQ(*Glt2ChartValue(e1, oldest, &missing, codes), 49.6);
}

} // namespace
