/*
 * Base for the schematic editing panels. Each paint calls Layout, draws through Paint into an
 * off-screen image, then copies the image in. Mouse handling runs in order: a left press calls
 * Layout and then Grab. Moves call Drag and repaint only while movePoint is above 1. A left
 * release resets movePoint and calls WriteBack. LogicalToPixel and Exact convert between logical
 * units and pixels around zero, using FScaleX and FScaleY.
 */
#include "views/rdx14/Rdx14Panels.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr QRgb kBackground = 0xFFFFFBAE;
constexpr QRgb kInk = 0xFF473E21;
// A press hits a point within 8 pixels on each axis separately, so the hit area is a square, not a
// circle.
constexpr double kHitPixels = 8;
// Diameter of a point's disc; Disc draws it with radius 8.
constexpr int kDiscPixels = 16;

} // namespace

TGrPanel::TGrPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);   // every paint covers the whole panel
    setMouseTracking(false);
}

void TGrPanel::SetKontur(int kontur)
{
    // Truncated to 8 bits; UpDateRects only schedules a repaint.
    FKontur = std::uint8_t(kontur);
    UpDateRects();
}

QPointF TGrPanel::PixelToLogical(QPointF p) const
{
    const QPointF exact = Exact(p);
    // With zero at (100, 200) and scales of 10, pixel (125, 200) gives exact (2.5, 0), rounded to
    // (3, 0).
    return {std::round(exact.x()), std::round(exact.y())};
}

bool TGrPanel::Hit(QPointF mouse, QPointF pixel)
{
    // Mouse offset (8, -8) still hits; (9, 0) does not.
    return std::abs(mouse.x() - pixel.x()) <= kHitPixels && std::abs(mouse.y() - pixel.y()) <= kHitPixels;
}

void TGrPanel::Axes(QPainter &p) const
{
    p.setPen(QPen(QColor::fromRgba(kInk), 2));
    // Both axes pass through the logical origin, inset 2 pixels from the panel edges.
    p.drawLine(QPointF(zero.x(), 2), QPointF(zero.x(), height() - 2));
    p.drawLine(QPointF(2, zero.y()), QPointF(width() - 2, zero.y()));
}

void TGrPanel::FillRange(QPainter &p, const TRange &r, QRgb color) const
{
    // y1 is the range's upper bound, so it maps to the smaller pixel y; (x1, y1) becomes the
    // top-left corner and (x2, y2) the bottom-right.
    p.fillRect(QRectF(LogicalToPixel({r.x1, r.y1}), LogicalToPixel({r.x2, r.y2})), QColor::fromRgba(color));
}

void TGrPanel::Disc(QPainter &p, QPointF at, QRgb color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(color));
    p.drawEllipse(at, kDiscPixels / 2.0, kDiscPixels / 2.0);
}

void TGrPanel::Text(QPainter &p, double x, double y, const QString &text)
{
    p.setPen(QColor::fromRgba(kInk));
    // drawText places the baseline at y, so adding the ascent makes y the top of the text.
    p.drawText(QPointF(x, y + p.fontMetrics().ascent()), text);
}

QString TGrPanel::Number(double value)
{
    // Rounds to one decimal: 12.345 gives 123.45, then 123, then 12.3. The 'g' format drops
    // trailing zeros, so 80.0 prints as "80".
    return QString::number(std::round(value * 10) / 10, 'g', 6);
}

void TGrPanel::paintEvent(QPaintEvent *)
{
    if (!FWorkConfig)
        return;
    // Sets origin and scales for the present size before anything is drawn.
    Layout();
    // Drawn off screen and copied in one step: no flicker while dragging.
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(kBackground));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(14);
        p.setFont(font);
        Paint(p);
    }
    QPainter(this).drawImage(0, 0, image);
}

void TGrPanel::mousePressEvent(QMouseEvent *event)
{
    if (!FWorkConfig || event->button() != Qt::LeftButton)
        return;
    // Layout again, so hit testing uses the current size even if no paint followed a resize.
    Layout();
    Grab(event->position());
    setCursor(Qt::ClosedHandCursor);
}

void TGrPanel::mouseMoveEvent(QMouseEvent *event)
{
    // Drag runs only after Grab has set a point code above 1.
    if (!FWorkConfig || movePoint <= 1)
        return;
    Drag(event->position());
    UpDateRects();
}

void TGrPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!FWorkConfig || event->button() != Qt::LeftButton)
        return;
    // Reset before WriteBack. A left release writes back even when nothing was grabbed.
    movePoint = 1;
    setCursor(Qt::ArrowCursor);
    WriteBack();
}

QString FiveMinuteText(int steps)
{
    // Hours are steps / 12 and minutes are (steps % 12) * 5: 150 gives 12:30.
    return QStringLiteral("%1:%2").arg(steps / 12, 2, 10, QLatin1Char('0')).arg(steps % 12 * 5, 2, 10, QLatin1Char('0'));
}

QString HalfHourText(int index)
{
    // Even indexes are whole hours: 16 gives 08:00.
    return QStringLiteral("%1:%2").arg(index / 2, 2, 10, QLatin1Char('0')).arg(index % 2 ? "30" : "00");
}
