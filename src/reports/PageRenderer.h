#pragma once

#include "reports/PreparedReport.h"

#include <QFont>
#include <QHash>

class QPainter;

// Paints prepared pages in template pixels; the painter's transform takes
// them to the device (screen, printer, PDF, image). Fonts are made once per
// template object.
class TPageRenderer {
public:
    void PaintPage(QPainter &painter, const TPreparedPage &page);
    void PaintObject(QPainter &painter, const TPreparedObject &object);

private:
    const QFont &FontOf(const TViewLayout *view);
    void PaintFrame(QPainter &painter, const TViewLayout &view, const QRectF &rect);
    void PaintMemo(QPainter &painter, const TPreparedObject &object);
    void PaintLine(QPainter &painter, const TPreparedObject &object);
    void PaintShape(QPainter &painter, const TPreparedObject &object);
    void PaintPicture(QPainter &painter, const TPreparedObject &object);

    QHash<const TViewLayout *, QFont> FFonts;
};

// A pen for a frame or line of the template.
QPen FramePen(const TFrameSpec &frame);
