/*
 * Shows one day's period as two marks on a scale of 48 half-hour steps and lets the user drag
 * them. SetDay loads the pair from Circuit().dn (days 1 to 7, or 8 for the whole week), Grab picks
 * the mark under the mouse, Drag moves it, and WriteBack stores the pair into one day's row or,
 * for day 8, into all seven.
 */
#include "views/rdx14/Rdx14Panels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Day 8 stands for the whole week.
constexpr int kWholeWeek = 8;
constexpr int kLastIndex = 48;

} // namespace

TGrTimePanel::TGrTimePanel(QWidget *parent) : TGrPanel(parent) {}

void TGrTimePanel::SetKontur(int kontur)
{
    FKontur = std::uint8_t(kontur);
    UpDateRects();
}

void TGrTimePanel::SetDay(int day)
{
    FDayOfWeek = std::uint8_t(day);
    if (FWorkConfig && day >= 1 && day <= kWholeWeek) {
        const std::uint8_t *values = Circuit().dn[day == kWholeWeek ? 0 : day - 1];
        // Held at 47 or below so a second mark still fits after it.
        Change1 = std::min<std::uint16_t>(values[0], kLastIndex - 1);
        // A second value of 0 (or one not after the first) shows the period
        // one half-hour long, so that the marks can always be told apart.
        Change2 = values[1] > Change1 ? std::min<std::uint16_t>(values[1], kLastIndex) : Change1 + 1;
    }
    UpDateRects();
}

void TGrTimePanel::Layout()
{
    zero = QPointF(width() * 2.0 / 54, height());
    FScaleX = width() / 52.0;
}

// With width 520, step 10 lands at 10*10 + 19.26, drawn at 119.
int TGrTimePanel::TimeToPixel(int index) const { return int(index * width() / 52.0 + width() * 2.0 / 54); }

int TGrTimePanel::PixelToTime(double px) const
{
    const double x0 = width() * 2.0 / 54;
    // Rounded to the nearest step, held in 0..48.
    return std::clamp(int(std::round((px - x0) / (width() / 52.0))), 0, kLastIndex);
}

void TGrTimePanel::Paint(QPainter &p)
{
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    const double mid = height() / 2.0;
    p.fillRect(QRectF(zero.x(), 0, TimeToPixel(46), height()), QColor::fromRgba(0xFFEBE8A5));
    p.setPen(QPen(QColor::fromRgba(0x80776D49), 4));
    p.drawLine(QPointF(0, mid), QPointF(width(), mid));
    const int px1 = TimeToPixel(Change1), px2 = TimeToPixel(Change2);
    p.fillRect(QRectF(px1, 0, px2 - px1, height()), QColor::fromRgba(0xFFDBC895));
    Disc(p, QPointF(px1, mid), 0xFF473E21);
    Disc(p, QPointF(px2, mid), 0xFF473E21);
    Text(p, zero.x() + 5, height() - 11, QStringLiteral("00:00"));
    Text(p, px1 + 5, height() - 11, HalfHourText(Change1));
    Text(p, px2 + 5, height() - 11, HalfHourText(Change2));
}

void TGrTimePanel::Grab(QPointF mouse)
{
    const double mid = height() / 2.0;
    // 2 is the first mark, 3 the second, 1 neither; the first wins where both are hit.
    movePoint = Hit(mouse, QPointF(TimeToPixel(Change1), mid))   ? 2
              : Hit(mouse, QPointF(TimeToPixel(Change2), mid)) ? 3
                                                               : 1;
}

void TGrTimePanel::Drag(QPointF mouse)
{
    const int i = PixelToTime(std::max(0.0, mouse.x()));
    // Positions at or past the other mark are ignored, keeping Change1 below Change2.
    if (movePoint == 2 && i < Change2)
        Change1 = std::uint16_t(i);
    else if (movePoint == 3 && i > Change1)
        Change2 = std::uint16_t(i);
}

void TGrTimePanel::WriteBack()
{
    if (FDayOfWeek < 1 || FDayOfWeek > kWholeWeek)
        return;
    const int first = FDayOfWeek == kWholeWeek ? 0 : FDayOfWeek - 1;
    // Day 8 writes rows 0 to 6.
    const int last = FDayOfWeek == kWholeWeek ? 6 : first;
    for (int day = first; day <= last; ++day) {
        Circuit().dn[day][0] = std::uint8_t(Change1);
        Circuit().dn[day][1] = std::uint8_t(Change2);
    }
}
