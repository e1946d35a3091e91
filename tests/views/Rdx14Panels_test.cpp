#include "services/rdx14/Rdx14Defaults.h"
#include "views/rdx14/Rdx14Panels.h"
#include "views/rdx14/Rdx14SettingsPage.h"

#include "support/TestLog.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

constexpr int kW = 500, kH = 300;

// The pixel of a logical point on each panel, as the panels scale them.
QPoint CurvePixel(double x, double y)
{
    const double y0 = kH * 140.0 / 150;
    return QPointF(x * kW / 100.0 + kW / 2.0, y0 - y * y0 / 140).toPoint();
}

QPoint GvsPixel(double x, double y)
{
    const double y0 = kH * 110.0 / 120;
    return QPointF(x * kW / 292.0 + kW * 2.0 / 294, y0 - y * y0 / 110).toPoint();
}

// A drag from one point through others, released at the last.
void Drag(QWidget *panel, QPoint from, const QList<QPoint> &through)
{
    QTest::mousePress(panel, Qt::LeftButton, {}, from);
    for (const QPoint &to : through)
        QTest::mouseMove(panel, to);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, through.isEmpty() ? from : through.last());
}

template <class TPanel>
struct TPanelFixture {
    TRDX14ConfigData config = Rdx14DefaultConfig();
    QWidget parent;
    TPanel *panel = new TPanel(&parent);

    explicit TPanelFixture(std::uint8_t grOTP = 0, std::uint8_t roOTP = 0)
    {
        config.K[1].grOTP = grOTP;
        config.K[1].roOTP = roOTP;
        panel->SetWorkConfig(&config);
        panel->resize(kW, kH);
        parent.show();
        panel->SetKontur(2);
    }
};

TEST(Rdx14Panels, CurvePointsMoveOnlyWithinTheirRanges)
{
    struct TCase {
        const char *what;
        std::uint8_t grOTP, roOTP;
        QPointF from;
        QList<QPointF> through;
        int index;          // tnv1/tso1, tnv2/tso2, tnv3/tso3, tnvo1/tovo1, tnvo2/tovo2
        QPointF expected;
    };
    const TCase cases[] = {
        {"left inside", 0, 0, {-20, 80}, {{-30, 90}}, 0, {-30, 90}},
        {"left out of range stays at its last place inside", 0, 0, {-20, 80}, {{-35, 100}, {-60, 130}}, 0, {-35, 100}},
        {"left never right of the centre", 0, 0, {-20, 80}, {{-12, 80}}, 0, {-18, 80}},
        {"centre never left of the left point", 0, 0, {-18, 80}, {{-25, 70}}, 1, {-20, 70}},
        {"right at the edge of its range", 0, 0, {8, 36}, {{10, 30}}, 2, {10, 30}},
        {"right beyond its range", 0, 0, {8, 36}, {{20, 50}}, 2, {8, 36}},
        {"type 1 has no order between left and centre", 1, 0, {-20, 80}, {{-5, 60}}, 0, {-5, 60}},
        {"type 1 ranges end at 99", 1, 0, {-18, 80}, {{-10, 105}}, 1, {-18, 80}},
        {"a limit point wins over the curve point under it", 0, 1, {-20, 80}, {{-25, 100}}, 3, {-25, 100}},
        {"the right limit ends at 60", 0, 1, {8, 36}, {{5, 70}}, 4, {8, 36}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        TPanelFixture<TGrOTPPanel> f(c.grOTP, c.roOTP);
        QList<QPoint> through;
        for (const QPointF &p : c.through)
            through << CurvePixel(p.x(), p.y());
        Drag(f.panel, CurvePixel(c.from.x(), c.from.y()), through);
        const TRdx14Circuit &k = f.config.K[1];
        const std::pair<double, double> points[] = {
            {k.tnv1, k.tso1}, {k.tnv2, k.tso2}, {k.tnv3, k.tso3}, {k.tnvo1, k.tovo1}, {k.tnvo2, k.tovo2}};
        EXPECT_EQ(points[c.index], std::pair(c.expected.x(), c.expected.y()));
        EXPECT_EQ(f.config.K[0], Rdx14DefaultConfig().K[0]) << "the other circuit untouched";
    }
}

TEST(Rdx14Panels, AClickWithoutMovingWritesThePointsBackThroughFloats)
{
    TPanelFixture<TGrOTPPanel> f;
    f.config.K[1].tso2 = 75.3;
    f.panel->SetKontur(2);
    Drag(f.panel, QPoint(2, 2), {});
    EXPECT_EQ(f.config.K[1].tso2, double(75.3f));
}

TEST(Rdx14Panels, TheHotWaterProfileKeepsItsLimits)
{
    struct TCase {
        const char *what;
        QPointF from;
        QPointF to;
        double sn1, sn2, tdiz;
        int beginH, beginM;
    };
    const TCase cases[] = {
        {"disinfection stops at 40", {0, 0}, {1, 20}, 40, 50, 40, 8, 0},
        {"disinfection beyond 99 stays", {0, 0}, {1, 120}, 40, 50, 0, 8, 0},
        {"the begin time moves with level 2", {96, 50}, {150, 60}, 40, 60, 0, 12, 30},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        TPanelFixture<TGrGVSPanel> f;
        Drag(f.panel, GvsPixel(c.from.x(), c.from.y()), {GvsPixel(c.to.x(), c.to.y())});
        const TRdx14Circuit &k = f.config.K[1];
        EXPECT_EQ(std::tuple(k.sn1, k.sn2, k.tdiz), std::tuple(c.sn1, c.sn2, c.tdiz));
        EXPECT_EQ(std::tuple(k.tbDizGVSh, k.tbDizGVSm), std::tuple(c.beginH, c.beginM));
    }
}

TEST(Rdx14Panels, TheChangeoverTimesNeverMeetAndTheWeekWritesEveryDay)
{
    TPanelFixture<TGrTimePanel> f;
    f.panel->resize(kW, 25);
    f.config.K[1].dn[2][1] = 0;
    f.panel->SetDay(3);
    EXPECT_EQ(f.panel->Change1 * 100 + f.panel->Change2, 1617)
        << "a second value of 0 is one half-hour after the first";
    f.panel->SetDay(8);
    Drag(f.panel, QPoint(f.panel->TimeToPixel(16), 12),
         {QPoint(f.panel->TimeToPixel(30), 12), QPoint(f.panel->TimeToPixel(39), 12), QPoint(f.panel->TimeToPixel(45), 12)});
    EXPECT_EQ(f.panel->Change1, 39) << "stops before the second mark";
    for (const auto &day : f.config.K[1].dn)
        EXPECT_EQ(std::pair(int(day[0]), int(day[1])), std::pair(39, 40));
}

TEST(Rdx14Panels, TimeTexts)
{
    EXPECT_EQ(FiveMinuteText(0), "00:00");
    EXPECT_EQ(FiveMinuteText(7), "00:35");
    EXPECT_EQ(FiveMinuteText(288), "24:00");
    EXPECT_EQ(HalfHourText(16), "08:00");
    EXPECT_EQ(HalfHourText(33), "16:30");
}

class Rdx14SettingsPageTest : public ::testing::Test {
protected:
    TTestLog FLog;
    TRDX14ConfigData FWork = Rdx14DefaultConfig();
    TRdx14SettingsPage FPage{FWork, nullptr};
    bool FPassword = false;

    void SetUp() override
    {
        FPage.AskPassword = [this] { return FPassword; };
        FPage.resize(900, 600);
        FPage.show();
    }
};

TEST_F(Rdx14SettingsPageTest, AFunctionChangesOnlyWithThePassword)
{
    FWork.K[0].fKontur = 1;
    FPage.ShowStoredSettings();
    ASSERT_NE(FPage.FGrOTPPanel, nullptr);
    FPage.functions[2]->click();
    EXPECT_EQ(FWork.K[0].fKontur, 1);
    EXPECT_TRUE(FPage.functions[1]->isChecked());
    FPassword = true;
    FPage.functions[2]->click();
    EXPECT_EQ(FWork.K[0].fKontur, 2);
    EXPECT_EQ(FPage.FGrOTPPanel, nullptr);
    EXPECT_NE(FPage.FGrGVSPanel, nullptr);
    EXPECT_EQ(FLog.Rows().last(), "Контур 1: режим ГВС");
}

TEST_F(Rdx14SettingsPageTest, ASecondCircuitAloneOpensOnItsTab)
{
    FWork.K[0].fKontur = 0;
    FWork.K[1].fKontur = 2;
    FPage.ShowStoredSettings();
    EXPECT_EQ(FPage.Kontur(), 2);
    EXPECT_EQ(FPage.tbConfigChange->currentIndex(), 1);
    EXPECT_NE(FPage.FGrGVSPanel, nullptr);
    EXPECT_EQ(FPage.avtPeriod->itemText(2), "96 c") << "the hot-water list";
}

TEST_F(Rdx14SettingsPageTest, TheCurveTypeResetsThePointsEitherWay)
{
    FWork.K[0].fKontur = 1;
    FWork.K[0].tnv1 = -33;
    FWork.K[0].tso3 = 44;
    FPage.ShowStoredSettings();
    EXPECT_TRUE(FPage.constants[3]->isVisible()) << "the correction time of curve type 0";
    for (int expected : {1, 0}) {
        FPage.TONastr->click();
        const TRdx14Circuit &k = FWork.K[0];
        EXPECT_EQ(k.grOTP, expected);
        EXPECT_EQ(std::tuple(k.tnv1, k.tso1, k.tnv2, k.tso2, k.tnv3, k.tso3),
                  std::tuple(-20, 80.0, -18, 80.0, 8, 36.0));
        EXPECT_EQ(FPage.constants[3]->isVisible(), expected == 0);
    }
}

TEST_F(Rdx14SettingsPageTest, ListsAndUpDownsKeepToTheControllersValues)
{
    FWork.K[0].fKontur = 2;
    FWork.K[1].fKontur = 1;
    FWork.K[1].pReg = 77;     // no item carries it
    FWork.intRec = 7;
    FPage.ShowStoredSettings();
    EXPECT_EQ(FPage.changinPer->currentIndex(), 2);
    FPage.tbConfigChange->setCurrentIndex(1);
    EXPECT_EQ(FPage.avtPeriod->itemText(3), "254 c");
    EXPECT_EQ(FPage.avtPeriod->currentIndex(), 0);
    EXPECT_EQ(FWork.K[1].pReg, 77) << "nothing written until an item is chosen";
    FPage.avtNastr->click();
    EXPECT_EQ(FWork.K[1].rReg, 1);
    QSpinBox *kp = FPage.constants[0];
    kp->setValue(150);
    EXPECT_EQ(FWork.K[1].kp, 99);
    kp->setValue(0);
    EXPECT_EQ(FWork.K[1].kp, 1);
}

} // namespace
