/*
 * Draws one prepared page on a dark backdrop with a drop shadow, scaled by a zoom that also sets
 * the size hint, so a scroll area holding it grows with the zoom; a marked rectangle is drawn over
 * the page in page pixels.
 */
#include "reports/ui/PreviewPage.h"

#include <QPainter>

namespace {

constexpr int kShadow = 4;
constexpr int kMargin = 12;

} // namespace

TPreviewPage::TPreviewPage(QWidget *parent) : QWidget(parent)
{
    // The paint event fills the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPreviewPage::SetPage(const TPreparedPage *page)
{
    FPage = page;
    // A new page drops the mark left from the previous one.
    FMark = QRectF();
    updateGeometry();
    adjustSize();
    update();
}

void TPreviewPage::SetZoom(double zoom)
{
    FZoom = qBound(0.1, zoom, 8.0);
    updateGeometry();
    adjustSize();
    update();
}

void TPreviewPage::SetMark(const QRectF &rect)
{
    FMark = rect;
    update();
}

QSize TPreviewPage::sizeHint() const
{
    const QSizeF size = FPage ? FPage->Size : QSizeF(794, 1123);
    return QSize(qRound(size.width() * FZoom) + 2 * kMargin + kShadow, qRound(size.height() * FZoom) + 2 * kMargin + kShadow);
}

void TPreviewPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (!FPage)
        return;
    const QRectF paper(kMargin, kMargin, FPage->Size.width() * FZoom, FPage->Size.height() * FZoom);
    painter.fillRect(paper.translated(kShadow, kShadow), QColor(0, 0, 0, 90));
    painter.fillRect(paper, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.save();
    painter.translate(paper.topLeft());
    painter.scale(FZoom, FZoom);
    FRenderer.PaintPage(painter, *FPage);
    if (!FMark.isEmpty()) {
        // The pen width is divided by the zoom so the outline stays 2 screen pixels wide after the
        // scale above.
        painter.setPen(QPen(QColor(0, 120, 215), 2 / FZoom));
        painter.setBrush(QColor(0, 120, 215, 40));
        painter.drawRect(FMark);
    }
    painter.restore();
}
