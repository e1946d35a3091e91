#include "reports/ui/DesignCanvas.h"

#include "reports/LayoutReader.h"
#include "reports/Report.h"
#include "reports/TemplateEditor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kGutter = 140;   // band captions
constexpr double kMargin = 16;
constexpr double kHandle = 7;
constexpr double kEdge = 3;

QString BandCaption(const TBandLayout &band)
{
    QString caption = band.Name;
    if (band.IsData() && !band.DataSetName.isEmpty())
        caption += QStringLiteral(": ") + band.DataSetName;
    return caption;
}

} // namespace

TDesignCanvas::TDesignCanvas(TReport &report, TTemplateEditor &editor, QWidget *parent)
    : QWidget(parent), FReport(report), FEditor(editor)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const TPageLayout *TDesignCanvas::Page() const
{
    const auto &pages = FReport.Layout()->Pages;
    return FPage >= 0 && FPage < static_cast<int>(pages.size()) ? &pages[FPage] : nullptr;
}

void TDesignCanvas::SetPageIndex(int page)
{
    FPage = page;
    Refresh();
}

void TDesignCanvas::Refresh()
{
    if (!FSelected.isEmpty() && !FindView(*FReport.Layout(), FSelected) && !FindBand(*FReport.Layout(), FSelected))
        Select(QString());
    updateGeometry();
    adjustSize();
    update();
}

void TDesignCanvas::Select(const QString &name)
{
    if (name == FSelected)
        return;
    FSelected = name;
    update();
    emit SelectionChanged(name);
}

QPointF TDesignCanvas::Origin() const
{
    const TPageLayout *page = Page();
    const QRectF printable = page ? page->PrintablePx() : QRectF();
    return QPointF(kGutter + kMargin + printable.left(), kMargin + printable.top());
}

QRectF TDesignCanvas::BandRect(const TBandLayout &band) const
{
    const TPageLayout *page = Page();
    const double width = band.Width > 0 ? band.Width : page->PrintablePx().width();
    return QRectF(Origin() + QPointF(band.Left, band.Top), QSizeF(width, band.Height));
}

QRectF TDesignCanvas::CanvasRect(const QString &name) const
{
    const TPageLayout *page = Page();
    if (!page || name.isEmpty())
        return {};
    for (const TBandLayout &band : page->Bands) {
        if (band.Name == name)
            return BandRect(band);
        for (const TViewLayout &view : band.Views)
            if (view.Name == name)
                return view.Rect.translated(BandRect(band).topLeft());
    }
    for (const TViewLayout &view : page->Views)
        if (view.Name == name)
            return view.Rect.translated(Origin());
    return {};
}

QSize TDesignCanvas::sizeHint() const
{
    const TPageLayout *page = Page();
    if (!page)
        return QSize(400, 300);
    double bottom = page->PaperPx().height();
    for (const TBandLayout &band : page->Bands)
        bottom = std::max(bottom, BandRect(band).bottom() - kMargin);
    return QSize(qCeil(kGutter + page->PaperPx().width() + 2 * kMargin), qCeil(bottom + 2 * kMargin));
}

void TDesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const TPageLayout *page = Page();
    if (!page)
        return;
    const QRectF paper(kGutter + kMargin, kMargin, page->PaperPx().width(), height() - 2 * kMargin);
    painter.fillRect(paper, Qt::white);
    painter.setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
    painter.drawRect(QRectF(Origin(), page->PrintablePx().size()));
    QFont caption = font();
    caption.setPointSizeF(8);
    for (const TBandLayout &band : page->Bands) {
        QRectF r = BandRect(band);
        if (FDrag == TDrag::BandHeight && band.Name == FSelected)
            r.setHeight(FDragCurrent.height());
        painter.fillRect(r, band.Name == FSelected ? QColor(225, 235, 250) : QColor(246, 248, 251));
        painter.setPen(QPen(QColor(150, 165, 190), 1, Qt::DotLine));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.setPen(QColor(70, 80, 100));
        painter.setFont(caption);
        painter.drawText(QRectF(kMargin / 2, r.top(), kGutter, std::max(16.0, r.height())), Qt::AlignLeft | Qt::AlignTop,
                         BandCaption(band));
        for (const TViewLayout &view : band.Views) {
            TPreparedObject object{&view, view.Rect.translated(r.topLeft()), view.Text, {}, {}};
            if (FDrag != TDrag::None && view.Name == FSelected)
                object.Rect = FDragCurrent.translated(r.topLeft());
            FRenderer.PaintObject(painter, object);
            if (view.Kind == TObjectKind::Memo && view.Frame.Sides == 0) {
                painter.setPen(QPen(QColor(210, 210, 210), 0, Qt::DotLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(object.Rect);
            }
        }
    }
    for (const TViewLayout &view : page->Views)
        FRenderer.PaintObject(painter, {&view, view.Rect.translated(Origin()), view.Text, {}, {}});
    const QRectF selected = CanvasRect(FSelected);
    if (!selected.isNull() && !FindBand(*FReport.Layout(), FSelected)) {
        QRectF r = selected;
        if (FDrag == TDrag::Move || FDrag == TDrag::Resize)
            r = FDragCurrent.translated(selected.topLeft() - FDragOriginal.topLeft());
        painter.setPen(QPen(QColor(0, 120, 215), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        painter.fillRect(QRectF(r.bottomRight() - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle)),
                         QColor(0, 120, 215));
    }
}

TDesignCanvas::TDrag TDesignCanvas::HitTest(const QPointF &pos, QString &name) const
{
    const TPageLayout *page = Page();
    if (!page)
        return TDrag::None;
    const QRectF selected = CanvasRect(FSelected);
    if (!selected.isNull() && !FindBand(*FReport.Layout(), FSelected)
        && QRectF(selected.bottomRight() - QPointF(kHandle, kHandle), QSizeF(2 * kHandle, 2 * kHandle)).contains(pos)) {
        name = FSelected;
        return TDrag::Resize;
    }
    // The topmost object: later bands and later objects paint over earlier ones.
    for (auto band = page->Bands.rbegin(); band != page->Bands.rend(); ++band)
        for (auto view = band->Views.rbegin(); view != band->Views.rend(); ++view)
            if (view->Rect.translated(BandRect(*band).topLeft()).adjusted(-2, -2, 2, 2).contains(pos)) {
                name = view->Name;
                return TDrag::Move;
            }
    for (const TBandLayout &band : page->Bands) {
        const QRectF r = BandRect(band);
        if (std::abs(pos.y() - r.bottom()) <= kEdge && pos.x() >= r.left() && pos.x() <= r.right()) {
            name = band.Name;
            return TDrag::BandHeight;
        }
        if (r.contains(pos) || QRectF(kMargin / 2, r.top(), kGutter, r.height()).contains(pos)) {
            name = band.Name;
            return TDrag::None;
        }
    }
    name.clear();
    return TDrag::None;
}

void TDesignCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QString name;
    const TDrag drag = HitTest(event->position(), name);
    Select(name);
    FDrag = drag;
    FDragStart = event->position();
    if (drag == TDrag::BandHeight) {
        const TBandLayout *band = FindBand(*FReport.Layout(), name);
        FDragOriginal = FDragCurrent = QRectF(0, 0, 0, band ? band->Height : 0);
    } else if (drag != TDrag::None) {
        const TViewLayout *view = FindView(*FReport.Layout(), name);
        FDragOriginal = FDragCurrent = view ? view->Rect : QRectF();
    }
}

void TDesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (FDrag == TDrag::None) {
        QString name;
        const TDrag over = HitTest(event->position(), name);
        setCursor(over == TDrag::Resize ? Qt::SizeFDiagCursor : over == TDrag::BandHeight ? Qt::SizeVerCursor
                  : over == TDrag::Move ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    // Whole pixels, so that edges line up.
    const QPointF delta(std::round(event->position().x() - FDragStart.x()), std::round(event->position().y() - FDragStart.y()));
    switch (FDrag) {
    case TDrag::Move:
        FDragCurrent = FDragOriginal.translated(delta);
        break;
    case TDrag::Resize:
        FDragCurrent = QRectF(FDragOriginal.topLeft(), QSizeF(std::max(1.0, FDragOriginal.width() + delta.x()),
                                                              std::max(0.0, FDragOriginal.height() + delta.y())));
        break;
    case TDrag::BandHeight:
        FDragCurrent.setHeight(std::max(0.0, FDragOriginal.height() + delta.y()));
        break;
    case TDrag::None:
        break;
    }
    update();
}

void TDesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && FDrag != TDrag::None)
        Commit();
}

void TDesignCanvas::Commit()
{
    const TDrag drag = FDrag;
    FDrag = TDrag::None;
    if (FDragCurrent == FDragOriginal) {
        update();
        return;
    }
    const bool done = drag == TDrag::BandHeight ? FEditor.SetBandHeight(FSelected, FDragCurrent.height())
                                                : FEditor.SetGeometry(FSelected, FDragCurrent);
    Refresh();
    if (done)
        emit Edited();
}

void TDesignCanvas::keyPressEvent(QKeyEvent *event)
{
    const TViewLayout *view = FindView(*FReport.Layout(), FSelected);
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = {-1, 0};
        break;
    case Qt::Key_Right:
        step = {1, 0};
        break;
    case Qt::Key_Up:
        step = {0, -1};
        break;
    case Qt::Key_Down:
        step = {0, 1};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (!view)
        return;
    // Arrows move the selected object; with Shift they resize it.
    QRectF rect = view->Rect;
    if (event->modifiers() & Qt::ShiftModifier)
        rect.setSize(QSizeF(std::max(1.0, rect.width() + step.x()), std::max(0.0, rect.height() + step.y())));
    else
        rect.translate(step);
    if (FEditor.SetGeometry(FSelected, rect)) {
        Refresh();
        emit Edited();
    }
}
