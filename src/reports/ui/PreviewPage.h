#pragma once

#include "reports/PageRenderer.h"
#include "reports/PreparedReport.h"

#include <QWidget>

// One prepared page on screen at a zoom, with the object found last marked.
class TPreviewPage : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPage(QWidget *parent = nullptr);

    void SetPage(const TPreparedPage *page);
    void SetZoom(double zoom);
    double Zoom() const { return FZoom; }
    // The object to mark, in page pixels; an empty rectangle marks nothing.
    void SetMark(const QRectF &rect);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TPreparedPage *FPage = nullptr;
    double FZoom = 1;
    QRectF FMark;
    TPageRenderer FRenderer;
};
