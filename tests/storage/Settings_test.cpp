#include "core/Settings.h"
#include "storage/SettingsStore.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(Settings, ANewFileHoldsTheDefaults)
{
    const TTestSettings settings;
    TTestDatabase file;
    SetOpt(TOpt{.EType = etGj, .Lang = QStringLiteral("English")});
    LoadSettings(file.Db());
    const TOpt opt = Opt();
    EXPECT_EQ(opt.EType, etGk);
    EXPECT_EQ(opt.TType, tuHour);
    EXPECT_EQ(opt.fTruncall, 2);
    EXPECT_EQ(opt.eTruncall, 2);
    EXPECT_EQ(opt.SortMode, 1);
    EXPECT_EQ(opt.KELDPort, 2060);
    EXPECT_EQ(opt.Lang, QStringLiteral("Русский"));
    EXPECT_FALSE(opt.FullLog);
    EXPECT_FALSE(opt.RealCalc);
    const TGLT2Opt glt2 = Glt2Opt();
    EXPECT_EQ(glt2.Reads, 1 | 2 | 4);
    EXPECT_EQ(glt2.DayLimit, 1000);
    EXPECT_EQ(glt2.HourLimit, 2400);
    EXPECT_EQ(glt2.BoudRate, br9600);
    EXPECT_EQ(glt2.DataBits, dbEight);
    EXPECT_FALSE(glt2.cMBUS);
}

TEST(Settings, StoredSettingsLoadBackUnchanged)
{
    const TTestSettings settings;
    TTestDatabase file;
    const TOpt opt{.EType = etMWh, .WType = wtT, .TType = tuDay, .VWType = tvT, .fTruncall = 0, .eTruncall = 5,
                   .Lang = QStringLiteral("O'Brien's"), .SortMode = 2, .KELDPort = 4001, .FullLog = true,
                   .RealCalc = true};
    const TGLT2Opt glt2{.Reads = 1 | 8 | 16, .COMPort = QStringLiteral("/dev/ttyS3"), .parity = prEven,
                        .DataBits = dbSeven, .StopBits = sbTwoStopBits, .BoudRate = br2400, .DTR = dtrDisable,
                        .RTS = rtsToggle, .DayLimit = 12, .HourLimit = 34, .cMBUS = true};
    SetOpt(opt);
    SetGlt2Opt(glt2);
    StoreSettings(file.Db());
    SetOpt(TOpt{});
    SetGlt2Opt(TGLT2Opt{});
    LoadSettings(file.Db());
    const TOpt o = Opt();
    EXPECT_EQ(std::tuple(o.EType, o.WType, o.TType, o.VWType, o.fTruncall, o.eTruncall, o.Lang, o.SortMode,
                         o.KELDPort, o.FullLog, o.RealCalc),
              std::tuple(opt.EType, opt.WType, opt.TType, opt.VWType, opt.fTruncall, opt.eTruncall, opt.Lang,
                         opt.SortMode, opt.KELDPort, opt.FullLog, opt.RealCalc));
    const TGLT2Opt g = Glt2Opt();
    EXPECT_EQ(std::tuple(g.Reads, g.COMPort, g.parity, g.DataBits, g.StopBits, g.BoudRate, g.DTR, g.RTS,
                         g.DayLimit, g.HourLimit, g.cMBUS),
              std::tuple(glt2.Reads, glt2.COMPort, glt2.parity, glt2.DataBits, glt2.StopBits, glt2.BoudRate,
                         glt2.DTR, glt2.RTS, glt2.DayLimit, glt2.HourLimit, glt2.cMBUS));
}

TEST(Settings, NumberFormats)
{
    EXPECT_EQ(NumberFormat(0), QStringLiteral("#,##0"));
    EXPECT_EQ(NumberFormat(3), QStringLiteral("#,##0.000"));
}

} // namespace

namespace {

// A stored number that does not fit its setting is never wrapped into it
// (KELDPORT 70000 would listen on 4464): it is refused or clamped, and the
// log names it.
TEST(Settings, OutOfRangeNumbersAreRefusedOrClampedWithALogLine)
{
    const TTestSettings settings;
    TTestDatabase file;
    file.Db().UpdateIBQuery("UPDATE OPT SET KELDPORT=70000, SORTMODE=300, ETRUNC=9, FTRUNC=-1, ETYPE=7;");
    file.Db().UpdateIBQuery("UPDATE GLT2INFO SET READS=300, DAYLIMIT=-5, BAUDRATE=99;");
    TTestLog log;
    LoadSettings(file.Db());
    const TOpt defaults;
    const TGLT2Opt glt2Defaults;
    const struct {
        const char *setting;
        qint64 loaded, expected;
    } cases[] = {
        {"OPT.KELDPORT", Opt().KELDPort, defaults.KELDPort},
        {"OPT.SORTMODE", Opt().SortMode, defaults.SortMode},
        {"OPT.ETRUNC", Opt().eTruncall, 5},
        {"OPT.FTRUNC", Opt().fTruncall, 0},
        {"OPT.ETYPE", Opt().EType, defaults.EType},
        {"GLT2INFO.READS", Glt2Opt().Reads, glt2Defaults.Reads},
        {"GLT2INFO.DAYLIMIT", Glt2Opt().DayLimit, glt2Defaults.DayLimit},
        {"GLT2INFO.BAUDRATE", Glt2Opt().BoudRate, glt2Defaults.BoudRate},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.loaded, c.expected) << c.setting;
        EXPECT_TRUE(log.Contains(QLatin1String(c.setting) + QStringLiteral(" = "))) << c.setting;
    }
    EXPECT_EQ(log.Rows().size(), std::size(cases)) << "settings within range are taken silently";
}

} // namespace
