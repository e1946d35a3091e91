/*
 * Implements the hot-water schedule panel of an RDX-14 circuit. Four points form a two-level
 * profile over a day counted in five-minute steps: a begin and an end time, each at level one and
 * at level two. A fifth point sets the disinfection temperature. SetKontur loads the points from
 * the chosen circuit, Grab and Drag move them inside TGRight while keeping their shared times and
 * levels tied, and WriteBack turns them back into hours, minutes and levels.
 */
#include "views/rdx14/Rdx14Panels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kRangeFill = 0xFFEBE8A5, kBand = 0x33CC9900, kCurve = 0x80776D49, kInk = 0xFF473E21,
               kDisinfection = 0x80990000;
constexpr double kDayEnd = 288;           // 24:00 in five-minute steps
// Drag never lets TDiz go below this value, and Paint draws the band from here up to kBandTop.
constexpr double kLowestDisinfection = 40;
constexpr double kBandTop = 99;

// A time of day in five-minute steps, a fraction kept.
double Steps(std::uint8_t hours, std::uint8_t minutes) { return hours * 12 + minutes / 5.0; }

} // namespace

TGrGVSPanel::TGrGVSPanel(QWidget *parent) : TGrPanel(parent) {}

void TGrGVSPanel::SetKontur(int kontur)
{
    FKontur = std::uint8_t(kontur);
    if (FWorkConfig) {
        const TRdx14Circuit &k = Circuit();
        // For example, 06:30 gives 6 × 12 + 30 / 5 = 78 steps.
        const double begin = Steps(k.tbDizGVSh, k.tbDizGVSm), end = Steps(k.teDizGVSh, k.teDizGVSm);
        const double level1 = float(k.sn1), level2 = float(k.sn2);
        // TG1T1 and TG1T2 hold level sn1 at the begin and end times, while TG2T1 and TG2T2 hold
        // level sn2.
        TG1T1 = {begin, level1};
        TG2T1 = {begin, level2};
        TG1T2 = {end, level1};
        TG2T2 = {end, level2};
        // The x of TDiz is always 0; only its level is kept.
        TDiz = {0, double(float(k.tdiz))};
    }
    UpDateRects();
}

void TGrGVSPanel::Layout()
{
    // The width holds 292 steps, the day's 288 plus margin. A 120-pixel height puts zero y at 110
    // with FScaleY 1.
    zero = QPointF(width() * 2.0 / 294, height() * 110.0 / 120);
    FScaleX = width() / 292.0;
    FScaleY = zero.y() / 110.0;
}

void TGrGVSPanel::Grab(QPointF mouse)
{
    const QPointF *points[] = {&TG1T1, &TG1T2, &TG2T1, &TG2T2, &TDiz};
    // Codes 2 to 6 follow the array order: TG1T1 2, TG1T2 3, TG2T1 4, TG2T2 5, TDiz 6. Code 1
    // means none grabbed, and the first point hit wins.
    movePoint = 1;
    for (int i = 0; i < 5 && movePoint == 1; ++i)
        if (Hit(mouse, LogicalToPixel(*points[i])))
            movePoint = std::uint8_t(i + 2);
}

void TGrGVSPanel::Drag(QPointF mouse)
{
    // A mouse outside TGRight moves nothing, the disinfection point included.
    if (!TGRight.Contains(Exact(mouse)))
        return;
    const QPointF at = PixelToLogical(mouse);
    const double x = std::clamp(at.x(), TGRight.x1, TGRight.x2), y = std::clamp(at.y(), TGRight.y2, TGRight.y1);
    // Each of the four points moves one time (begin or end) and one level.
    switch (movePoint) {
    // For example, dragging TG1T1 to (80, 55) also moves TG2T1 to time 80 and TG1T2 to level 55.
    case 2: TG1T1 = {x, y}, TG2T1.setX(x), TG1T2.setY(y); break;
    case 3: TG1T2 = {x, y}, TG1T1.setY(y), TG2T2.setX(x); break;
    case 4: TG2T1 = {x, y}, TG1T1.setX(x), TG2T2.setY(y); break;
    case 5: TG2T2 = {x, y}, TG1T2.setX(x), TG2T1.setY(y); break;
    // TDiz only moves vertically and stops at the lowest disinfection temperature.
    case 6: TDiz.setY(std::max(y, kLowestDisinfection)); break;
    default: break;
    }
}

void TGrGVSPanel::WriteBack()
{
    TRdx14Circuit &k = Circuit();
    k.sn1 = double(float(TG1T1.y()));
    k.sn2 = double(float(TG2T1.y()));
    // The begin time is taken from TG2T1 and the end time from TG1T2, with fractions floored. For
    // example, 78.6 becomes 78, which is 6 h 30 min.
    const int b = int(std::floor(TG2T1.x())), e = int(std::floor(TG1T2.x()));
    k.tbDizGVSh = std::uint8_t(b / 12), k.tbDizGVSm = std::uint8_t(b % 12 * 5);
    k.teDizGVSh = std::uint8_t(e / 12), k.teDizGVSm = std::uint8_t(e % 12 * 5);
    k.tdiz = double(float(TDiz.y()));
}

void TGrGVSPanel::Paint(QPainter &p)
{
    FillRange(p, TGRight, kRangeFill);
    // The band spans the whole day from the lowest disinfection temperature up to kBandTop, in
    // TRange's x1, y1, x2, y2 order with y1 on top.
    FillRange(p, TRange{0, kBandTop, kDayEnd, kLowestDisinfection}, kBand);
    Axes(p);
    // The dashed vertical line marks the end of the day, 24:00.
    const QPointF corner = LogicalToPixel({kDayEnd, 1});
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawLine(corner, QPointF(corner.x(), zero.y()));

    // The profile runs flat from midnight at TG1T1's level, through the four points, then flat to
    // the day's end at TG1T2's level.
    const QPolygonF profile{LogicalToPixel({0, TG1T1.y()}), LogicalToPixel(TG1T1), LogicalToPixel(TG2T1),
                            LogicalToPixel(TG2T2),          LogicalToPixel(TG1T2), LogicalToPixel({kDayEnd, TG1T2.y()})};
    p.setPen(QPen(QColor::fromRgba(kCurve), 4));
    p.drawPolyline(profile);
    for (const QPointF &point : {TG1T1, TG2T1, TG2T2, TG1T2})
        Disc(p, LogicalToPixel(point), kInk);
    p.setPen(QPen(QColor::fromRgba(kDisinfection), 4));
    p.drawLine(LogicalToPixel(TDiz), LogicalToPixel({kDayEnd, TDiz.y()}));
    Disc(p, LogicalToPixel(TDiz), kDisinfection);

    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // For each time, begin and end, a dotted line drops from the lower of its two points to the
    // time axis.
    for (const QPointF &lower : {TG1T1.y() > TG2T1.y() ? TG2T1 : TG1T1, TG1T2.y() > TG2T2.y() ? TG2T2 : TG1T2}) {
        const QPointF at = LogicalToPixel(lower);
        p.drawLine(at, QPointF(at.x(), zero.y()));
    }
    // Only TG2T1's level gets a horizontal guide to the y axis.
    p.drawLine(LogicalToPixel(TG2T1), QPointF(zero.x(), LogicalToPixel(TG2T1).y()));

    Text(p, zero.x() + 5, zero.y() + 5, QStringLiteral("(00:00, 0)"));
    Text(p, zero.x() + 5, 0, QStringLiteral("Тг"));
    Text(p, width() - 15, zero.y() - 15, QStringLiteral("t"));
    for (double x : {kDayEnd, TG1T1.x(), TG2T2.x()})
        Text(p, LogicalToPixel({x, 0}).x() + 5, zero.y() - 15, FiveMinuteText(int(x)));
    for (double y : {TG1T1.y(), TG2T1.y(), kBandTop, 1.0})
        Text(p, zero.x() + 5, LogicalToPixel({0, y}).y() - 15, Number(y));
    const auto caption = [&](const QPointF &point, double dx, const QString &text) {
        const QPointF at = LogicalToPixel(point);
        Text(p, at.x() + dx, at.y() - 24, text);
    };
    caption(TG1T1, 2, QStringLiteral("Тг1"));
    caption(TG2T1, 2, QStringLiteral("Тг2"));
    caption(TG2T2, -28, QStringLiteral("Тг3"));
    caption(TG1T2, -28, QStringLiteral("Тг4"));
    caption(TDiz, 2, QStringLiteral("Тдиз(") + Number(TDiz.y()) + u')');
}
