#include "reports/PageRenderer.h"

#include "reports/MemoGeometry.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <tuple>

QPen FramePen(const TReportFrame &frame)
{
    QPen pen(frame.Color, frame.Width);
    pen.setCapStyle(Qt::FlatCap);
    switch (frame.Style) {
    case TLineStyle::Dash:
        pen.setStyle(Qt::DashLine);
        break;
    case TLineStyle::Dot:
        pen.setStyle(Qt::DotLine);
        break;
    case TLineStyle::DashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case TLineStyle::DashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    case TLineStyle::Solid:
    case TLineStyle::Double:
        break;
    }
    return pen;
}

const TPageRenderer::TFonts &TPageRenderer::FontsOf(const TViewLayout *view)
{
    auto it = FFonts.find(view);
    if (it == FFonts.end()) {
        const QFont font = view->Font.ToQFont();
        it = FFonts.insert(view, {font, QRawFont::fromFont(font)});
    }
    return *it;
}

// One line of text is placed here and drawn as glyphs, which spares the
// text layout of every cell of a long table; what does not fit is clipped,
// as the painter would. Answers false for anything else (several lines, a
// line that would wrap, justified text), which the painter lays out itself.
bool TPageRenderer::PaintSingleLine(QPainter &painter, const TViewLayout &view, const QRectF &rect, const QString &text)
{
    const TFonts &fonts = FontsOf(&view);
    if (!fonts.Raw.isValid() || view.HAlign == THAlign::Block || text.contains(u'\n'))
        return false;
    const QList<quint32> glyphs = fonts.Raw.glyphIndexesForString(text);
    if (glyphs.contains(0))
        return false;   // a character the font lacks: let the painter find a fallback
    const QList<QPointF> advances = fonts.Raw.advancesForGlyphIndexes(glyphs);
    double width = 0;
    for (const QPointF &a : advances)
        width += a.x();
    const bool overflows = width > rect.width() + 0.5;
    if (overflows && view.WordWrap && text.contains(u' '))
        return false;
    const double ascent = fonts.Raw.ascent(), descent = fonts.Raw.descent();
    const double x = view.HAlign == THAlign::Right    ? rect.right() - width
                   : view.HAlign == THAlign::Center ? rect.left() + (rect.width() - width) / 2
                                                    : rect.left();
    const double baseline = view.VAlign == TVAlign::Bottom   ? rect.bottom() - descent
                          : view.VAlign == TVAlign::Center ? rect.top() + (rect.height() - ascent - descent) / 2 + ascent
                                                           : rect.top() + ascent;
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double pen = x;
    for (const QPointF &a : advances) {
        positions.append(QPointF(pen, baseline));
        pen += a.x();
    }
    QGlyphRun run;
    run.setRawFont(fonts.Raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(view.Font.Underline);
    run.setStrikeOut(view.Font.StrikeOut);
    if (overflows) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.drawGlyphRun(QPointF(0, 0), run);
        painter.restore();
    } else {
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    return true;
}

namespace {

// A side of a memo frame: a horizontal or vertical segment and its pen.
struct TSegment {
    const TReportFrame *Frame;
    bool Horizontal;
    double At;      // y of a horizontal segment, x of a vertical one
    double From;
    double To;
};

bool SamePen(const TReportFrame &a, const TReportFrame &b)
{
    return a.Width == b.Width && a.Color == b.Color && a.Style == b.Style;
}

void CollectFrame(const TPreparedObject &o, std::vector<TSegment> &segments)
{
    const TReportFrame &f = o.View->Frame;
    const QRectF &r = o.Rect;
    if (f.Sides & fsTop)
        segments.push_back({&f, true, r.top(), r.left(), r.right()});
    if (f.Sides & fsBottom)
        segments.push_back({&f, true, r.bottom(), r.left(), r.right()});
    if (f.Sides & fsLeft)
        segments.push_back({&f, false, r.left(), r.top(), r.bottom()});
    if (f.Sides & fsRight)
        segments.push_back({&f, false, r.right(), r.top(), r.bottom()});
}

// Segments on one line with one pen that touch or overlap become one.
void PaintSegments(QPainter &painter, std::vector<TSegment> &segments)
{
    constexpr double eps = 0.01;
    std::sort(segments.begin(), segments.end(), [](const TSegment &a, const TSegment &b) {
        if (a.Horizontal != b.Horizontal)
            return a.Horizontal;
        if (std::abs(a.At - b.At) > eps)
            return a.At < b.At;
        if (!SamePen(*a.Frame, *b.Frame))
            return std::tie(a.Frame->Width, a.Frame->Style) < std::tie(b.Frame->Width, b.Frame->Style)
                || (std::tie(a.Frame->Width, a.Frame->Style) == std::tie(b.Frame->Width, b.Frame->Style)
                    && a.Frame->Color.rgba() < b.Frame->Color.rgba());
        return a.From < b.From;
    });
    for (size_t i = 0; i < segments.size();) {
        TSegment line = segments[i++];
        while (i < segments.size() && segments[i].Horizontal == line.Horizontal && std::abs(segments[i].At - line.At) <= eps
               && SamePen(*segments[i].Frame, *line.Frame) && segments[i].From <= line.To + eps) {
            line.To = std::max(line.To, segments[i].To);
            ++i;
        }
        painter.setPen(FramePen(*line.Frame));
        if (line.Horizontal)
            painter.drawLine(QPointF(line.From, line.At), QPointF(line.To, line.At));
        else
            painter.drawLine(QPointF(line.At, line.From), QPointF(line.At, line.To));
    }
}

} // namespace

void TPageRenderer::PaintPage(QPainter &painter, const TPreparedPage &page)
{
    std::vector<TSegment> segments;
    for (const TPreparedObject &object : page.Objects) {
        const bool joinable = object.View->Kind == TViewKind::Memo && object.View->Frame.Style != TLineStyle::Double;
        PaintObject(painter, object, !joinable);
        if (joinable)
            CollectFrame(object, segments);
    }
    PaintSegments(painter, segments);
}

void TPageRenderer::PaintObject(QPainter &painter, const TPreparedObject &object, bool withFrame)
{
    switch (object.View->Kind) {
    case TViewKind::Memo:
        PaintMemo(painter, object, withFrame);
        break;
    case TViewKind::Line:
        PaintLine(painter, object);
        break;
    case TViewKind::Shape:
        PaintShape(painter, object);
        break;
    case TViewKind::Picture:
        PaintPicture(painter, object);
        break;
    }
}

void TPageRenderer::PaintFrame(QPainter &painter, const TViewLayout &view, const QRectF &r)
{
    const TReportFrame &frame = view.Frame;
    if (!frame.Sides)
        return;
    painter.setPen(FramePen(frame));
    const auto side = [&](int bit, QPointF a, QPointF b, QPointF inward) {
        if (!(frame.Sides & bit))
            return;
        painter.drawLine(a, b);
        if (frame.Style == TLineStyle::Double)
            painter.drawLine(a + inward * (frame.Width * 2), b + inward * (frame.Width * 2));
    };
    side(fsLeft, r.topLeft(), r.bottomLeft(), {1, 0});
    side(fsRight, r.topRight(), r.bottomRight(), {-1, 0});
    side(fsTop, r.topLeft(), r.topRight(), {0, 1});
    side(fsBottom, r.bottomLeft(), r.bottomRight(), {0, -1});
}

void TPageRenderer::PaintMemo(QPainter &painter, const TPreparedObject &object, bool withFrame)
{
    const TViewLayout &view = *object.View;
    if (view.Fill.isValid())
        painter.fillRect(object.Rect, view.Fill);
    if (!object.Text.isEmpty()) {
        const QRectF textRect = MemoTextRect(view, object.Rect);
        painter.setPen(view.Font.Color);
        if (!PaintSingleLine(painter, view, textRect, object.Text)) {
            painter.setFont(FontsOf(&view).Font);
            painter.drawText(textRect, MemoTextFlags(view), object.Text);
        }
    }
    if (withFrame)
        PaintFrame(painter, view, object.Rect);
}

void TPageRenderer::PaintLine(QPainter &painter, const TPreparedObject &object)
{
    const TViewLayout &view = *object.View;
    const QRectF &r = object.Rect;
    painter.setPen(FramePen(view.Frame));
    if (view.Diagonal)
        painter.drawLine(r.topLeft(), r.bottomRight());
    else if (r.width() >= r.height())
        painter.drawLine(r.topLeft(), r.topRight());
    else
        painter.drawLine(r.topLeft(), r.bottomLeft());
}

void TPageRenderer::PaintShape(QPainter &painter, const TPreparedObject &object)
{
    const TViewLayout &view = *object.View;
    const QRectF &r = object.Rect;
    painter.setPen(FramePen(view.Frame));
    painter.setBrush(view.Fill.isValid() ? QBrush(view.Fill) : Qt::NoBrush);
    switch (view.Shape) {
    case TShapeKind::Rectangle:
        painter.drawRect(r);
        break;
    case TShapeKind::RoundRectangle: {
        const double radius = view.Curve > 0 ? view.Curve * 2 : qMin(r.width(), r.height()) / 4;
        painter.drawRoundedRect(r, radius, radius);
        break;
    }
    case TShapeKind::Ellipse:
        painter.drawEllipse(r);
        break;
    case TShapeKind::Triangle:
        painter.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case TShapeKind::Diamond:
        painter.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                       QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        break;
    case TShapeKind::Diagonal1:
        painter.drawLine(r.bottomLeft(), r.topRight());
        break;
    case TShapeKind::Diagonal2:
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
    painter.setBrush(Qt::NoBrush);
}

void TPageRenderer::PaintPicture(QPainter &painter, const TPreparedObject &object)
{
    const TViewLayout &view = *object.View;
    const QRectF &r = object.Rect;
    if (view.Fill.isValid())
        painter.fillRect(r, view.Fill);
    if (!view.Image.isNull()) {
        QSizeF size = view.Image.size();
        if (view.Stretched)
            size = view.KeepAspectRatio ? size.scaled(r.size(), Qt::KeepAspectRatio) : r.size();
        QRectF target(r.topLeft(), size);
        if (view.Center)
            target.moveCenter(r.center());
        painter.save();
        painter.setClipRect(r);
        painter.drawImage(target, view.Image);
        painter.restore();
    }
    PaintFrame(painter, view, r);
}
