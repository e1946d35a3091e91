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
        const TReportFont &f = view->Font;
        const QString key = f.Family + u'|' + QString::number(f.PixelHeight) + u'|' + QString::number(f.Bold) + QString::number(f.Italic)
                          + QString::number(f.Underline) + QString::number(f.StrikeOut);
        auto font = FFontsByKey.find(key);
        if (font == FFontsByKey.end()) {
            const QFont qfont = f.ToQFont();
            font = FFontsByKey.insert(key, {qfont, QRawFont::fromFont(qfont)});
        }
        it = FFonts.insert(view, &*font);
    }
    return **it;
}

void TPageRenderer::Gather(const TViewLayout &view, const TFonts &fonts, const QList<quint32> &glyphs,
                           const QList<QPointF> &positions)
{
    const QColor color = view.Font.Color;
    auto batch = std::find_if(FBatches.begin(), FBatches.end(), [&](const TBatch &b) {
        return b.Fonts == &fonts && b.Color == color && b.Underline == view.Font.Underline && b.StrikeOut == view.Font.StrikeOut;
    });
    if (batch == FBatches.end())
        batch = FBatches.insert(FBatches.end(), {&fonts, color, view.Font.Underline, view.Font.StrikeOut, {}, {}});
    batch->Glyphs += glyphs;
    batch->Positions += positions;
}

void TPageRenderer::DrawBatches(QPainter &painter)
{
    for (const TBatch &b : FBatches) {
        QGlyphRun run;
        run.setRawFont(b.Fonts->Raw);
        run.setGlyphIndexes(b.Glyphs);
        run.setPositions(b.Positions);
        run.setUnderline(b.Underline);
        run.setStrikeOut(b.StrikeOut);
        painter.setPen(b.Color);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    FBatches.clear();
}

namespace {

// A number as the report writes it: digits with signs, separators and
// blanks; such text is never wrapped nor cut.
bool IsNumberText(const QString &text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!(c == u',' || c == u'.' || c == u'-' || c == u'+' || c == u'%' || c.isSpace()))
            return false;
    }
    return digit;
}

} // namespace

// Whether nothing else of the page lies in the area, so that a number may
// run into it.
bool TPageRenderer::FreeBeside(const QRectF &area, const TViewLayout &self) const
{
    if (!FPage)
        return false;
    for (const TPreparedObject &o : FPage->Objects)
        if (o.View != &self && o.Rect.intersects(area) && (o.View->Kind != TObjectKind::Memo || !o.Text.isEmpty() || o.View->Fill.isValid()))
            return false;
    return true;
}

// One line of text is placed here and drawn as glyphs, which spares the
// text layout of every cell of a long table. Text too wide for its memo is
// clipped as the template asks, except a number: that runs into free space
// beside it, or else is drawn narrower, and either is noticed. Answers
// false for anything else (several lines, a line that would wrap,
// justified text), which the painter lays out itself.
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
    const bool number = overflows && IsNumberText(text);
    if (overflows && !number && view.WordWrap && text.contains(u' '))
        return false;
    double scale = 1;
    double x = view.HAlign == THAlign::Right    ? rect.right() - width
             : view.HAlign == THAlign::Center ? rect.left() + (rect.width() - width) / 2
                                              : rect.left();
    if (number && view.Clipped) {
        const QRectF needed(x, rect.top(), width, rect.height());
        const QRectF left(needed.left(), rect.top(), std::max(0.0, rect.left() - needed.left()), rect.height());
        const QRectF right(rect.right(), rect.top(), std::max(0.0, needed.right() - rect.right()), rect.height());
        if (!FreeBeside(left, view) || !FreeBeside(right, view)) {
            scale = rect.width() / width;
            x = rect.left();
        }
        if (FNotice && !FNoticed.contains(view.Name)) {
            FNoticed.insert(view.Name);
            FNotice(view, text);
        }
    }
    const double ascent = fonts.Raw.ascent(), descent = fonts.Raw.descent();
    const double baseline = view.VAlign == TVAlign::Bottom   ? rect.bottom() - descent
                          : view.VAlign == TVAlign::Center ? rect.top() + (rect.height() - ascent - descent) / 2 + ascent
                                                           : rect.top() + ascent;
    const bool clip = overflows && !number && view.Clipped;
    const bool plain = !clip && scale == 1;   // drawn in place, without a painter state of its own
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double pen = plain ? x : 0;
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
    if (plain && FBatching) {
        Gather(view, fonts, glyphs, positions);
        return true;
    }
    if (plain) {
        painter.drawGlyphRun(QPointF(0, 0), run);
        return true;
    }
    painter.save();
    if (clip)
        painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(x, 0);
    painter.scale(scale, 1);
    painter.drawGlyphRun(QPointF(0, 0), run);
    painter.restore();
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
    FPage = &page;
    FBatching = true;
    std::vector<TSegment> segments;
    for (const TPreparedObject &object : page.Objects) {
        const bool joinable = object.View->Kind == TObjectKind::Memo && object.View->Frame.Style != TLineStyle::Double;
        PaintObject(painter, object, !joinable);
        if (joinable)
            CollectFrame(object, segments);
    }
    FBatching = false;
    DrawBatches(painter);
    PaintSegments(painter, segments);
    FPage = nullptr;
}

void TPageRenderer::PaintObject(QPainter &painter, const TPreparedObject &object, bool withFrame)
{
    switch (object.View->Kind) {
    case TObjectKind::Memo:
        PaintMemo(painter, object, withFrame);
        break;
    case TObjectKind::Line:
        PaintLine(painter, object);
        break;
    case TObjectKind::Shape:
        PaintShape(painter, object);
        break;
    case TObjectKind::Picture:
        PaintPicture(painter, object);
        break;
    case TObjectKind::Subreport:   // its page prints in its place
        PaintFrame(painter, *object.View, object.Rect);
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
        painter.setPen(view.Font.Color);
        if (view.Rotation == 0) {
            PaintText(painter, view, MemoTextRect(view, object.Rect), object.Text);
        } else {
            // Turned text is laid out in the memo turned back.
            const QRectF &r = object.Rect;
            const bool across = view.Rotation == 90 || view.Rotation == 270;
            const QSizeF size = across ? r.size().transposed() : r.size();
            painter.save();
            painter.translate(r.center());
            painter.rotate(-view.Rotation);
            PaintText(painter, view, MemoTextRect(view, QRectF(QPointF(-size.width() / 2, -size.height() / 2), size)), object.Text);
            painter.restore();
        }
    }
    if (withFrame)
        PaintFrame(painter, view, object.Rect);
}

void TPageRenderer::PaintText(QPainter &painter, const TViewLayout &view, const QRectF &rect, const QString &text)
{
    if (PaintSingleLine(painter, view, rect, text))
        return;
    painter.save();
    if (view.Clipped)
        painter.setClipRect(rect.adjusted(-view.GapX, -view.GapY, view.GapX, view.GapY), Qt::IntersectClip);
    painter.setFont(FontsOf(&view).Font);
    painter.drawText(rect, MemoTextFlags(view), text);
    painter.restore();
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
