#include "reports/PageRenderer.h"

#include "reports/MemoGeometry.h"

#include <QPainter>
#include <QPainterPath>

QPen FramePen(const TFrameSpec &frame)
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

const QFont &TPageRenderer::FontOf(const TViewLayout *view)
{
    auto it = FFonts.find(view);
    if (it == FFonts.end())
        it = FFonts.insert(view, view->Font.ToQFont());
    return *it;
}

void TPageRenderer::PaintPage(QPainter &painter, const TPreparedPage &page)
{
    for (const TPreparedObject &object : page.Objects)
        PaintObject(painter, object);
}

void TPageRenderer::PaintObject(QPainter &painter, const TPreparedObject &object)
{
    switch (object.View->Kind) {
    case TViewKind::Memo:
        PaintMemo(painter, object);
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
    const TFrameSpec &frame = view.Frame;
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

void TPageRenderer::PaintMemo(QPainter &painter, const TPreparedObject &object)
{
    const TViewLayout &view = *object.View;
    if (view.Fill.isValid())
        painter.fillRect(object.Rect, view.Fill);
    if (!object.Text.isEmpty()) {
        painter.setFont(FontOf(&view));
        painter.setPen(view.Font.Color);
        painter.drawText(MemoTextRect(view, object.Rect), MemoTextFlags(view), object.Text);
    }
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
