#include "core/NumberText.h"
#include "core/Settings.h"
#include "core/TableKinds.h"
#include "core/Units.h"
#include "storage/glt2/Glt2Tables.h"

#include "support/TestSettings.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Settings of one test, restored afterwards.
class UnitsTest : public ::testing::Test {
protected:
    void Use(TEType energy, TTimeUnit time, int fDecimals = 2, int eDecimals = 2)
    {
        TOpt opt;
        opt.EType = energy;
        opt.TType = time;
        opt.fTruncall = std::uint8_t(fDecimals);
        opt.eTruncall = std::uint8_t(eDecimals);
        SetOpt(opt);
    }
    TTestSettings FSettings;
};

TEST_F(UnitsTest, DecimalDivisorsIgnoreTheEnergyUnit)
{
    const struct {
        int code;
        double divisor;
    } cases[] = {{5, 10000}, {13, 10000}, {6, 1000}, {19, 1000}, {46, 1000}, {147, 1000}, {7, 100},
                 {89, 100},  {148, 100},  {0, 10},   {104, 10},  {149, 10},  {62, 1},     {255, 1}};
    for (const auto &c : cases)
        for (int unit : {0, 1, 2}) {
            EXPECT_DOUBLE_EQ(GetCoef(std::uint8_t(c.code), true, unit), c.divisor) << c.code;
            EXPECT_DOUBLE_EQ(GetCoefK(std::uint8_t(c.code), true, unit), c.divisor) << c.code;
        }
}

TEST_F(UnitsTest, DisplayDivisorsFollowTheUnits)
{
    Use(etGk, tuHour);
    const struct {
        int code, unit;
        double glt2, glt2k;
    } cases[] = {
        {6, 0, 1, 3.6 / 4.1868},     {6, 1, 4186.8 / 3600, 1},          {6, 2, 1 / 3.6, 1 / 4.1868},
        {14, 0, 3.6, 3.6},           {14, 1, 4.1868, 4.1868},           {14, 2, 1, 1},
        {32, 2, 3600, 3600},         {89, 1, 1, 1},                     {19, 0, 1, 1},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(GetCoef(std::uint8_t(c.code), false, c.unit), c.glt2) << c.code << "/" << c.unit;
        EXPECT_DOUBLE_EQ(GetCoefK(std::uint8_t(c.code), false, c.unit), c.glt2k) << c.code << "/" << c.unit;
    }
    Use(etGk, tuDay);
    EXPECT_DOUBLE_EQ(GetCoef(116, false, 1), 86400);
}

TEST_F(UnitsTest, UnitTexts)
{
    Use(etGj, tuDay);
    const struct {
        int code;
        const char *text;
    } cases[] = {{6, ", ГДж"}, {14, ", ГДж"}, {20, ", m3"}, {28, ", т"}, {36, ", День"}, {46, ", кВт"},
                 {62, ", m3/h"}, {86, ", t/h"}, {93, ", C"}, {104, ", кПа"}, {255, ", кгс/см2"}, {99, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(GetUnitText(std::uint8_t(c.code)), QString::fromUtf8(c.text)) << c.code;
    EXPECT_EQ(GetUnitTextK(255), QString());
    EXPECT_EQ(GetUnitTextK(6), QStringLiteral(", ГДж"));
}

TEST_F(UnitsTest, NumberTexts)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Use(etGk, tuHour, 2, 0);
    EXPECT_EQ(FormatF(1234.567), QStringLiteral("1\u00A0234,57"));
    EXPECT_EQ(FormatF(-0.004), QStringLiteral("0,00"));
    EXPECT_EQ(FormatE(2.5), QStringLiteral("3"));
    QLocale::setDefault(QLocale::c());
    Use(etGk, tuHour, 1, 3);
    EXPECT_EQ(FormatF(1234.56), QStringLiteral("1,234.6"));
    EXPECT_EQ(FormatE(0.1235), QStringLiteral("0.124"));

    EXPECT_EQ(SecondsToText(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(SecondsToText(3661), QStringLiteral("01:01:01"));
    EXPECT_EQ(SecondsToText(360000 + 59), QStringLiteral("100:00:59"));
    EXPECT_EQ(PadNumber10(123), QStringLiteral("0000000123"));
    EXPECT_EQ(PadNumber10(12345678901ULL), QStringLiteral("12345678901"));
}

TEST(Channels, BothNumberingsAndTableKinds)
{
    EXPECT_EQ(Glt2FieldName(4), QStringLiteral("E4"));
    EXPECT_EQ(Glt2FieldName(5), QStringLiteral("V1"));
    EXPECT_EQ(Glt2FieldName(48), QStringLiteral("T34MIN"));
    EXPECT_EQ(Glt2KFieldName(3), QStringLiteral("E3"));
    EXPECT_EQ(Glt2KFieldName(4), QStringLiteral("V1"));
    EXPECT_EQ(Glt2KFieldName(47), QStringLiteral("T34MIN"));
    EXPECT_EQ(Glt2KFieldName(48), QString());
    EXPECT_EQ(Glt2TableName(3), QStringLiteral("GLT2HOURSDATA"));
    EXPECT_EQ(Glt2TableName(9), QStringLiteral("GLT2REALDATA"));
    EXPECT_EQ(TableCaption(4), QStringLiteral("Дневные ошибки"));
}

} // namespace
