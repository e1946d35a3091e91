/*
 * Implements the heating-curve panel of an RDX-14 circuit. Each curve type has five draggable
 * points: left, centre and right curve points plus two limit points. Points() and Ranges() pick
 * the O or N set by TypeO(). SetKontur loads the points from the chosen circuit of the work
 * settings, Grab stores the code of the point under the mouse in movePoint, Drag moves that point
 * within its range, and WriteBack copies the points into the circuit. Paint draws the ranges, the
 * curve, the limit line when Limit() is on, and the guide lines and labels.
 */
#include "views/rdx14/Rdx14Panels.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr QRgb kRangeFill = 0xFFEBE8A5, kCentreFill = 0x33CC9900, kLimitOutline = 0xFFFF0000;
constexpr QRgb kCurve = 0x80776D49, kInk = 0xFF473E21, kLimit = 0x80990000;

// Drag codes of the points, in the order of Points(): left, centre, right,
// limit left, limit right; N set, then O set.
constexpr std::uint8_t kCodesN[] = {2, 6, 3, 8, 9};
constexpr std::uint8_t kCodesO[] = {4, 7, 5, 10, 11};
// Indices into the arrays of Points() and Ranges(); the limit right point is kLimitLeft + 1.
constexpr int kLeft = 0, kCentre = 1, kLimitLeft = 3;

// A point loaded from the settings passes through 32-bit floats, as the
// panel keeps it.
QPointF Loaded(std::int8_t x, double y) { return {double(x), double(float(y))}; }

} // namespace

TGrOTPPanel::TGrOTPPanel(QWidget *parent) : TGrPanel(parent) {}

std::array<QPointF *, 5> TGrOTPPanel::Points() const
{
    // The const_cast lets this const method return writable pointers, which SetKontur, Drag and
    // WriteBack's callers write through.
    auto *self = const_cast<TGrOTPPanel *>(this);
    if (TypeO())
        return {&self->TOLeftP, &self->TOCenterP, &self->TORightP, &self->TOOLeftP, &self->TOORightP};
    return {&self->TNLeftP, &self->TNCenterP, &self->TNRightP, &self->TNOLeftP, &self->TNORightP};
}

std::array<const TGrPanel::TRange *, 5> TGrOTPPanel::Ranges() const
{
    if (TypeO())
        return {&TOLeft, &TOCenter, &TORight, &TOOLeft, &TOORight};
    return {&TNLeft, &TNCenter, &TNRight, &TNOLeft, &TNORight};
}

void TGrOTPPanel::SetKontur(int kontur)
{
    FKontur = std::uint8_t(kontur);
    // Without work settings the points keep their values and only the rects are refreshed.
    if (FWorkConfig) {
        const TRdx14Circuit &k = Circuit();
        // Only the set of the current type is loaded; the points of the other type keep their
        // values.
        const std::array<QPointF *, 5> points = Points();
        *points[0] = Loaded(k.tnv1, k.tso1);
        *points[1] = Loaded(k.tnv2, k.tso2);
        *points[2] = Loaded(k.tnv3, k.tso3);
        *points[3] = Loaded(k.tnvo1, k.tovo1);
        *points[4] = Loaded(k.tnvo2, k.tovo2);
    }
    UpDateRects();
}

void TGrOTPPanel::Layout()
{
    // The origin sits at mid-width and at 140/150 of the height, so the width holds 100 x units
    // and the origin 140 y units. For example, a 400×300 panel gives zero (200, 280), FScaleX 4
    // and FScaleY 2.
    zero = QPointF(width() * 50.0 / 100, height() * 140.0 / 150);
    FScaleX = width() / 100.0;
    FScaleY = zero.y() / 140.0;
}

void TGrOTPPanel::Grab(QPointF mouse)
{
    const std::uint8_t *codes = TypeO() ? kCodesO : kCodesN;
    const std::array<QPointF *, 5> points = Points();
    // Code 1 stands for no point grabbed. The loop stops at the first curve point hit, so where
    // points overlap, the leftmost in array order wins.
    movePoint = 1;
    for (int i = kLeft; i < kLimitLeft && movePoint == 1; ++i)
        if (Hit(mouse, LogicalToPixel(*points[i])))
            movePoint = codes[i];
    // A limit point lies over the curve: it wins.
    if (Limit()) {
        if (Hit(mouse, LogicalToPixel(*points[kLimitLeft])))
            movePoint = codes[kLimitLeft];
        else if (Hit(mouse, LogicalToPixel(*points[kLimitLeft + 1])))
            movePoint = codes[kLimitLeft + 1];
    }
}

void TGrOTPPanel::Drag(QPointF mouse)
{
    const std::uint8_t *codes = TypeO() ? kCodesO : kCodesN;
    // Maps movePoint back to an array index. Code 1, or a code of the other type's set (the two
    // sets share no code), gives 5 and the drag is ignored.
    const int index = int(std::find(codes, codes + 5, movePoint) - codes);
    // The mouse must lie within the grabbed point's range; outside it, the point stays where it
    // was.
    if (index >= 5 || !Ranges()[index]->Contains(Exact(mouse)))
        return;
    const TRange &r = *Ranges()[index];
    const QPointF at = PixelToLogical(mouse);
    // Rounding may step over an edge of the range: the edge holds.
    *Points()[index] = QPointF(std::clamp(at.x(), r.x1, r.x2), std::clamp(at.y(), r.y2, r.y1));
    // Type-O points are bound only by their ranges, not by each other.
    if (TypeO())
        return;
    // The left point of a type-0 curve never lies right of its centre.
    if (index == kLeft && TNLeftP.x() > TNCenterP.x())
        TNLeftP.setX(TNCenterP.x());
    // The same rule for the centre: dragged left of the left point, it stops at that point's x.
    if (index == kCentre && TNCenterP.x() < TNLeftP.x())
        TNCenterP.setX(TNLeftP.x());
}

void TGrOTPPanel::WriteBack()
{
    TRdx14Circuit &k = Circuit();
    const std::array<QPointF *, 5> p = Points();
    // The conversion to int8 truncates any x fraction toward zero; y is rounded to float
    // precision, as in Loaded.
    const auto x = [](const QPointF *point) { return std::int8_t(point->x()); };
    const auto y = [](const QPointF *point) { return double(float(point->y())); };
    k.tnv1 = x(p[0]), k.tso1 = y(p[0]);
    k.tnv2 = x(p[1]), k.tso2 = y(p[1]);
    k.tnv3 = x(p[2]), k.tso3 = y(p[2]);
    k.tnvo1 = x(p[3]), k.tovo1 = y(p[3]);
    k.tnvo2 = x(p[4]), k.tovo2 = y(p[4]);
}

void TGrOTPPanel::Paint(QPainter &p)
{
    const std::array<const TRange *, 5> ranges = Ranges();
    const std::array<QPointF *, 5> points = Points();
    FillRange(p, *ranges[0], kRangeFill);
    FillRange(p, *ranges[2], kRangeFill);
    // The centre range is filled last, so its fill lies over the side ranges where they meet.
    FillRange(p, *ranges[1], kCentreFill);
    if (Limit()) {
        p.setPen(QPen(QColor::fromRgba(kLimitOutline), 1));
        p.setBrush(Qt::NoBrush);
        // The limit ranges are outlined only, never filled.
        for (int i : {3, 4})
            p.drawRect(QRectF(LogicalToPixel({ranges[i]->x1, ranges[i]->y1}), LogicalToPixel({ranges[i]->x2, ranges[i]->y2})));
    }
    Axes(p);

    const auto line = [&](int from, int to, QRgb color) {
        // Each polyline starts at pixel x 0 at the height of its first point, so the line runs in
        // flat from the panel edge.
        QPolygonF polyline{QPointF(0, LogicalToPixel(*points[from]).y())};
        for (int i = from; i <= to; ++i)
            polyline << LogicalToPixel(*points[i]);
        p.setPen(QPen(QColor::fromRgba(color), 4));
        p.drawPolyline(polyline);
        for (int i = from; i <= to; ++i)
            Disc(p, LogicalToPixel(*points[i]), color == kCurve ? kInk : kLimit);
    };
    line(0, 2, kCurve);
    // Guide lines and value labels cover the three curve points, or all five when the limit is on.
    const int drawn = Limit() ? 5 : 3;
    if (Limit())
        line(3, 4, kLimit);

    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (int i = 0; i < drawn; ++i) {
        const QPointF at = LogicalToPixel(*points[i]);
        p.drawLine(at, QPointF(at.x(), zero.y()));
        p.drawLine(at, QPointF(zero.x(), at.y()));
        Text(p, at.x() + 5, zero.y() - 15, Number(points[i]->x()));
        Text(p, zero.x() + 5, at.y() - 15, Number(points[i]->y()));
    }
    Text(p, zero.x() + 5, zero.y() + 5, QStringLiteral("(0,0)"));
    Text(p, width() - 20, zero.y() - 15, QStringLiteral("Тн"));
    Text(p, zero.x() + 5, 2, TypeO() ? QStringLiteral("Тo") : QStringLiteral("Тc"));
    // Caption texts depend on the curve type and label only the three curve points.
    const QStringList captions = TypeO() ? QStringList{"То1", "То2", "То3"} : QStringList{"Тc1", "Тc2", "Тc3"};
    for (int i = 0; i < 3; ++i) {
        const QPointF at = LogicalToPixel(*points[i]);
        Text(p, at.x() - 14, at.y() - 24, captions[i]);
    }
    if (Limit())
        for (int i : {3, 4}) {
            const QPointF at = LogicalToPixel(*points[i]);
            Text(p, at.x() - 20, at.y() - 24, i == 3 ? QStringLiteral("Тогр1") : QStringLiteral("Тогр2"));
        }
}
