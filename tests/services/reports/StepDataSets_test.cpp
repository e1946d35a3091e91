// The step data sets on small tables worked out by hand: a counter that
// rolls over, a missing day, an hourly period, cumulative totals, a GLT-2 V3
// meter's units, and the header values they leave.

#include "ReportFixture.h"

#include "core/MeterKinds.h"
#include "core/Settings.h"
#include "services/reports/ErrorsDataSet.h"
#include "services/reports/Kanal1DataSet.h"
#include "services/reports/ShapkaDataSet.h"

#include <cstring>

namespace {

class StepDataSets : public TReportFixture {
protected:
    // The state a daily run over 1 to 4 March 2024 leaves, whose archive
    // ends with the row of 4 March.
    void DailyPeriod()
    {
        FState.FDataBase = &Db();
        FState.FData = Meter();
        FState.config = rcSystem1;
        FState.dtSAccum = FState.dtCalcBegin = Day(2024, 3, 1);
        FState.dtPOAccum = Day(2024, 3, 3);
        FState.dtCalcEnd = Day(2024, 3, 5);
    }
    // E1 in MWh, volumes in m3, temperatures, pressure, working time in
    // seconds shown in hours.
    void DescribeCurrentValues()
    {
        DescribeColumns(Db(), kMeter, 1, {{1, 6}, {5, 20}, {6, 20}, {19, 89}, {20, 89}, {24, 104}, {32, 32}});
    }
    void AddDay(int day, double e1, double v1, double v2, double t1, double t2, double pp1, int tonHours)
    {
        AddRow("GLT2DAYSDATA", Day(2024, 3, day),
               {{"E1", e1}, {"V1", v1}, {"V2", v2}, {"T1", t1}, {"T2", t2}, {"PP1", pp1}, {"TON", tonHours * 3600}});
    }
    // 1, 2 and 4 March; E1 passes 1000 between the first two.
    void ThreeDays()
    {
        DescribeCurrentValues();
        AddDay(1, 999.5, 100, 90, 70, 50, 6, 100);
        AddDay(2, 0.7, 112.5, 101, 68, 49, 6.1, 124);
        AddDay(4, 3.2, 130, 118, 60, 45, 5.9, 172);
    }
    std::vector<QVariantMap> Kanal1(const QStringList &fields)
    {
        TKanal1DataSet kanal1(FState);
        return Lines(kanal1, fields);
    }
    QVariant Header(const QString &name)
    {
        TShapkaDataSet shapka(FState);
        QVariant value;
        shapka.GetValue(name, value);
        return value;
    }

    TReportState FState;
};

const QStringList kDayFields{"DT", "E1", "V1", "V2", "V1V2", "T1", "T2", "T1T2", "PP1", "TON", "HERRORS"};

TEST_F(StepDataSets, DailyLinesRollOverAndLeaveAMissingDayEmpty)
{
    ThreeDays();
    DailyPeriod();
    const std::vector<QVariantMap> lines = Kanal1(kDayFields);
    ASSERT_EQ(lines.size(), 4u);
    const struct {
        const char *dt;
        double e1, v1, v2, v1v2, t1, t2, t1t2, pp1, ton;
    } expected[] = {
        // The first row is its own predecessor.
        {"01-02.03.2024", 0, 0, 0, 0, 70, 50, 20, 6, 0},
        // 0.7 + (1000 - 999.5): the counter passed 1000.
        {"02-03.03.2024", 1.2, 12.5, 11, 1.5, 68, 49, 19, 6.1, 24},
        {"03-04.03.2024", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // After the missing day the predecessor is the row of 2 March.
        {"04-05.03.2024", 2.5, 17.5, 17, 0.5, 60, 45, 15, 5.9, 48},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariantMap &l = lines[i];
        const auto &e = expected[i];
        EXPECT_EQ(l["DT"].toString(), e.dt);
        EXPECT_DOUBLE_EQ(l["E1"].toDouble(), e.e1);
        EXPECT_DOUBLE_EQ(l["V1"].toDouble(), e.v1);
        EXPECT_DOUBLE_EQ(l["V2"].toDouble(), e.v2);
        EXPECT_DOUBLE_EQ(l["V1V2"].toDouble(), e.v1v2);
        EXPECT_DOUBLE_EQ(l["T1"].toDouble(), e.t1);
        EXPECT_DOUBLE_EQ(l["T2"].toDouble(), e.t2);
        EXPECT_DOUBLE_EQ(l["T1T2"].toDouble(), e.t1t2);
        EXPECT_DOUBLE_EQ(l["PP1"].toDouble(), e.pp1);
        EXPECT_DOUBLE_EQ(l["TON"].toDouble(), e.ton);
        EXPECT_EQ(l["HERRORS"].toString(), "-");
    }
}

TEST_F(StepDataSets, TheHeaderReadsThePeriodsFirstAndLatestRows)
{
    ThreeDays();
    DailyPeriod();
    Kanal1(kDayFields);
    EXPECT_DOUBLE_EQ(Header("BEFOREE1").toDouble(), 999.5);
    EXPECT_DOUBLE_EQ(Header("AFTERE1").toDouble(), 3.2);
    EXPECT_DOUBLE_EQ(Header("BEFOREV2").toDouble(), 90);
    EXPECT_DOUBLE_EQ(Header("AFTERV2").toDouble(), 118);
    EXPECT_DOUBLE_EQ(Header("BEFORETON").toDouble(), 100);
    EXPECT_DOUBLE_EQ(Header("AFTERTON").toDouble(), 172);
    EXPECT_EQ(Header("S").toString(), "02.03.2024");
    EXPECT_EQ(Header("PO").toString(), "03.03.2024");
    EXPECT_EQ(Header("DAYS").toInt(), 72);
    EXPECT_EQ(Header("EINFO").toString(), ", " + EnergyUnitNames().value(etMWh));
}

// NarItog prints the counters of the volumes; a temperature difference
// stays a difference.
TEST_F(StepDataSets, CumulativeTotalsPrintTheCounters)
{
    ThreeDays();
    DailyPeriod();
    TTestSettings::Change([](TOpt &opt) { opt.NarItog = true; });
    const std::vector<QVariantMap> lines = Kanal1(kDayFields);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_DOUBLE_EQ(lines[1]["V1"].toDouble(), 112.5);
    EXPECT_DOUBLE_EQ(lines[1]["V1V2"].toDouble(), 11.5);
    EXPECT_DOUBLE_EQ(lines[3]["V1"].toDouble(), 130);
    EXPECT_DOUBLE_EQ(lines[2]["V1"].toDouble(), 0);   // the missing day
    EXPECT_DOUBLE_EQ(lines[1]["T1T2"].toDouble(), 19);
    EXPECT_DOUBLE_EQ(lines[1]["E1"].toDouble(), 1.2);   // energies are consumptions either way
}

// A reading the meter did not give prints nothing, and never makes its
// counter roll over.
TEST_F(StepDataSets, AMissingValueStaysMissing)
{
    DescribeCurrentValues();
    AddDay(1, 500, 100, 90, 70, 50, 6, 100);
    AddRow("GLT2DAYSDATA", Day(2024, 3, 2), {{"E1", 501.5}, {"T1", 69}});   // no V1
    AddDay(3, 503, 120, 110, 68, 49, 6, 148);
    DailyPeriod();
    FState.dtCalcEnd = Day(2024, 3, 4);
    const std::vector<QVariantMap> lines = Kanal1({"E1", "V1", "T2"});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[1]["E1"].toDouble(), 1.5);
    EXPECT_FALSE(lines[1]["V1"].isValid());
    EXPECT_FALSE(lines[1]["T2"].isValid());
    EXPECT_FALSE(lines[2]["V1"].isValid());   // its predecessor has none
    EXPECT_DOUBLE_EQ(lines[2]["E1"].toDouble(), 1.5);
}

// Another run's flags never reach the first line: the first line's
// differences are 0 whatever ran before.
TEST_F(StepDataSets, EveryRunStartsAfresh)
{
    ThreeDays();
    DailyPeriod();
    TKanal1DataSet kanal1(FState);
    FState.dtCalcEnd = Day(2024, 3, 4);   // ends on the missing day
    Lines(kanal1, kDayFields);
    FState.dtCalcEnd = Day(2024, 3, 5);
    const std::vector<QVariantMap> again = Lines(kanal1, kDayFields);
    ASSERT_EQ(again.size(), 4u);
    EXPECT_DOUBLE_EQ(again[0]["E1"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(again[3]["E1"].toDouble(), 2.5);
}

// One line per hour of the day, captioned by the hour it ends; the missing
// 03:00 row is an empty line and so is every hour after the last row.
TEST_F(StepDataSets, HourlyLinesOfTheWaterMeterReport)
{
    DescribeCurrentValues();
    const std::pair<int, double> rows[] = {{0, 10}, {1, 10.5}, {2, 11.25}, {4, 12}};
    for (const auto &[hour, v1] : rows)
        AddRow("GLT2HOURSDATA", Day(2024, 3, 1, hour), {{"V1", v1}});
    FState.FDataBase = &Db();
    FState.FData = Meter();
    FState.config = rcWaterHours;
    FState.FHour = true;
    FState.dtSAccum = FState.dtPOAccum = FState.dtCalcBegin = Day(2024, 3, 1);
    FState.dtCalcEnd = Day(2024, 3, 2);
    const std::vector<QVariantMap> lines = Kanal1({"DT", "ONLYDT", "V1"});
    ASSERT_EQ(lines.size(), 24u);
    const double v1[] = {0, 0.5, 0.75, 0, 0.75};
    for (int h = 0; h < 24; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(lines[h]["DT"].toString(), QStringLiteral("%1:00").arg(h + 1, 2, 10, QLatin1Char('0')));
        EXPECT_DOUBLE_EQ(lines[h]["V1"].toDouble(), h < 5 ? v1[h] : 0);
    }
    EXPECT_EQ(lines[13]["ONLYDT"].toString(), "01.03.2024 13:00:00");
}

// The error times of a day: the growth from its row to the next; the
// header's readings stay those of the step data set.
TEST_F(StepDataSets, ErrorLinesCountToTheFollowingRow)
{
    ThreeDays();
    DescribeColumns(Db(), kMeter, 4, {{37, 116}, {47, 116}});   // TSUM1, T12MIN in seconds
    const std::pair<int, int> rows[] = {{1, 3600}, {2, 10800}, {4, 18000}};
    for (const auto &[day, tsum1] : rows)
        AddRow("GLT2DATEERRORS", Day(2024, 3, day), {{"TSUM1", tsum1}, {"T12MIN", 0}});
    DailyPeriod();
    Kanal1(kDayFields);
    TErrorsDataSet errors(FState);
    const std::vector<QVariantMap> lines = Lines(errors, {"DT", "H4", "H6", "HQ5MAX"});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["DT"].toString(), "01-02.03.2024");
    EXPECT_DOUBLE_EQ(lines[0]["H4"].toDouble(), 2);
    EXPECT_DOUBLE_EQ(lines[1]["H4"].toDouble(), 2);
    EXPECT_DOUBLE_EQ(lines[2]["H4"].toDouble(), 0);
    EXPECT_FALSE(lines[3]["H4"].isValid());   // nothing follows the last row
    EXPECT_EQ(lines[0]["HQ5MAX"].toInt(), 0);
    EXPECT_DOUBLE_EQ(Header("AFTERE1").toDouble(), 3.2);
    EXPECT_EQ(Header("TIMEINFO").toString(), ", " + TimeUnitNames().value(tuHour));   // of the error times
}

// A GLT-2 V3 meter's energies in the unit of its configuration, its
// working hours from its idle time, its error codes.
class V3StepDataSets : public StepDataSets {
protected:
    void SetUp() override { AddMeter(mkGLT2v2); }
    static TGLT3Config Config(int tcode)
    {
        TGLT3Config config;
        for (const TGLT3ConfigField &f : Glt3ConfigFields())
            if (f.name == "TCode")
                config.Raw[f.offset] = std::uint8_t(tcode);
        return config;
    }
};

TEST_F(V3StepDataSets, EnergyRollsOverWorkingHoursAndErrorCodes)
{
    AddRow("GLT2V3DATADAY", Day(2024, 3, 1), {{"E1", 999000000.0}, {"V1", 5000.0}, {"IDLETIME", 3600}});
    AddRow("GLT2V3DATADAY", Day(2024, 3, 2),
           {{"E1", 1000000.0}, {"V1", 7500.0}, {"IDLETIME", 9000}, {"TIMEQ2NEG", 3}, {"TIMET56MIN", 1}});
    DailyPeriod();
    FState.dtPOAccum = Day(2024, 3, 1);
    FState.dtCalcEnd = Day(2024, 3, 3);
    FState.FrConfig = Config(0);
    const std::vector<QVariantMap> lines = Kanal1({"E1", "V1", "TON", "HERRORS"});
    ASSERT_EQ(lines.size(), 2u);
    // (1 000 000 + 1 000 000 000 - 999 000 000) / 1 000 000
    EXPECT_DOUBLE_EQ(lines[1]["E1"].toDouble(), 2);
    EXPECT_DOUBLE_EQ(lines[1]["V1"].toDouble(), 2.5);    // litres as cubic metres
    EXPECT_DOUBLE_EQ(lines[1]["TON"].toDouble(), 22.5);  // 5400 idle seconds more
    EXPECT_EQ(lines[1]["HERRORS"].toString(), "H5 H83 ");
    EXPECT_EQ(lines[0]["HERRORS"].toString(), "-");
    EXPECT_EQ(Header("EINFO").toString(), "ГДж");
}

// Without its configuration a V3 meter is named by its factory number and
// its configured values are 0.
TEST_F(V3StepDataSets, NoConfigurationGivesTheFactoryNumberAndNoUnit)
{
    FState.FData = Meter();
    EXPECT_EQ(Header("NUMBER").toString(), "123456");
    EXPECT_EQ(Header("ABONENT").toInt(), 0);
    EXPECT_EQ(Header("EINFO").toString(), "");
    EXPECT_DOUBLE_EQ(Header("V5MaxRate").toDouble(), 0);
    EXPECT_EQ(Header("DNG3").toInt(), 0);
}

} // namespace
