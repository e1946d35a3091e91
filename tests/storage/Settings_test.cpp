#include "core/Settings.h"
#include "storage/SettingsStore.h"

#include "support/TestDatabase.h"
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
