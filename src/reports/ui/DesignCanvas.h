#pragma once

#include "reports/PageRenderer.h"
#include "reports/ReportLayout.h"

#include <QWidget>

class TReport;
class TTemplateEditor;

// One page of a template as the designer shows it: bands at their design
// positions with their captions in a strip on the left, objects with their
// raw text. Objects are selected with a click, moved by dragging and
// resized by the handle at their lower right corner; a band's height is
// dragged at its lower edge. Every finished drag is one template edit.
class TDesignCanvas : public QWidget {
    Q_OBJECT
public:
    TDesignCanvas(TReport &report, TTemplateEditor &editor, QWidget *parent = nullptr);

    void SetPageIndex(int page);
    int PageIndex() const { return FPage; }
    // Call after the template changed.
    void Refresh();

    const QString &Selected() const { return FSelected; }
    void Select(const QString &name);
    // Where an object or band lies on the canvas (empty when it is not on this page).
    QRectF CanvasRect(const QString &name) const;

    QSize sizeHint() const override;

signals:
    void SelectionChanged(const QString &name);
    void Edited();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class TDrag { None, Move, Resize, BandHeight };

    const TPageLayout *Page() const;
    QPointF Origin() const;   // the printable area's top left on the canvas
    QRectF BandRect(const TBandLayout &band) const;
    // The drag a press at pos would start, and on what.
    TDrag HitTest(const QPointF &pos, QString &name) const;
    void Commit();

    TReport &FReport;
    TTemplateEditor &FEditor;
    TPageRenderer FRenderer;
    int FPage = 0;
    QString FSelected;
    TDrag FDrag = TDrag::None;
    QPointF FDragStart;
    QRectF FDragOriginal;    // band coordinates (objects) or the band's height in height()
    QRectF FDragCurrent;
};
