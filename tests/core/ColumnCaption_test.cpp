#include "core/ColumnCaption.h"
#include "core/ComputedColumns.h"
#include "core/Settings.h"
#include "core/TableKinds.h"
#include "storage/glt2/Glt2Tables.h"

#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(ColumnCaption, FixedTextsNamesAndUnits)
{
    const TTestSettings settings;
    TTestSettings::Change([](TOpt &opt) { opt.EType = etGk; });
    const struct {
        int bit;
        std::uint8_t code;
        int kind;
        bool suppress;
        const char *caption;
    } cases[] = {
        {0, 0, tkDays, false, "ДАТА"},
        {5, 20, tkDays, false, "V1 под.к1, m3"},
        {5, 28, tkDays, false, "M1 под.к1, т"},
        {7, 28, tkDays, true, "Mp"},
        {24, 255, tkReal, false, "p1 давл.под., кгс/см2"},
        {33, 32, tkReal, true, "H1 Вр.к1"},
        {33, 32, tkDays, true, "H Вр.общ."},
        {34, 32, tkReal, true, "H2 Вр.к2"},
        {34, 32, tkHours, true, "H1 Вр.к1"},
        {35, 32, tkDays, true, "H2 Вр.к2"},
        {30, 0, tkDayErrors, true, "ER Q"},
        {48, 0, tkDayErrors, true, "H7 Вр.t3t4 мин."},
        {1, 6, tkDays, false, "E1, Гкал"},     // energies keep their own name
        {19, 89, tkReal, false, "T1, C"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetColumnCaption(c.code, Glt2FieldName(c.bit), c.kind, c.suppress, FieldBit(c.bit)),
                  QString::fromUtf8(c.caption))
            << "bit " << c.bit;
    // A computed column (channel mask 2) shows its own caption.
    EXPECT_EQ(GetColumnCaption(28, QStringLiteral("dM1"), tkDays, true, 2), QStringLiteral("dM1"));
}

QStringList Captions(const QList<TComputedColumn> &columns)
{
    QStringList captions;
    for (const TComputedColumn &c : columns)
        captions << QStringLiteral("%1:%2").arg(c.Kind).arg(c.Caption);
    return captions;
}

TEST(ComputedColumns, FollowTheirSourceColumnWithVolumeOrMassKinds)
{
    EXPECT_EQ(Captions(ComputedColumnsAfter(1, 6)), QStringList{"2:dE1"});
    EXPECT_EQ(Captions(ComputedColumnsAfter(2, 6)), (QStringList{"3:dE2", "1:E1 + E2"}));
    EXPECT_EQ(Captions(ComputedColumnsAfter(5, 20)), QStringList{"5:dV1"});
    EXPECT_EQ(Captions(ComputedColumnsAfter(5, 28)), QStringList{"10:dM1"});
    EXPECT_EQ(Captions(ComputedColumnsAfter(7, 20)), (QStringList{"20:dV12+", "19:dV12-"}));
    EXPECT_EQ(Captions(ComputedColumnsAfter(7, 28)), (QStringList{"22:dM12+", "21:dM12-"}));
    EXPECT_EQ(Captions(ComputedColumnsAfter(35, 32)), QStringList{"18:dH2"});
    EXPECT_TRUE(ComputedColumnsAfter(19, 89).isEmpty());

    EXPECT_EQ(ComputedSourceBit(10), 5);
    EXPECT_EQ(ComputedSourceBit(23), 4);
    EXPECT_EQ(ComputedValue(1), TComputedValue::Sum);
    EXPECT_EQ(ComputedValue(21), TComputedValue::FallV12);
    EXPECT_TRUE(IsTimeDifference(16));
    EXPECT_FALSE(IsTimeDifference(23));
}

} // namespace
