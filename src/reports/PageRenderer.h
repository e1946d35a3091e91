#pragma once

#include "reports/PreparedReport.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QSet>

#include <functional>

class QPainter;

// Paints prepared pages in template pixels; the painter's transform takes
// them to the device (screen, printer, PDF, image). Fonts are made once per
// template object.
class TPageRenderer {
public:
    // Told once per object whose number was too wide for its place and was
    // shrunk or let out beside it.
    using TNotice = std::function<void(const TViewLayout &view, const QString &text)>;
    void SetNotice(TNotice notice) { FNotice = std::move(notice); }

    // The frames of a page's memos are drawn last, joined into the longest
    // lines they make: a table's grid becomes a few lines instead of four
    // per cell.
    void PaintPage(QPainter &painter, const TPreparedPage &page);
    void PaintObject(QPainter &painter, const TPreparedObject &object, bool withFrame = true);

private:
    struct TFonts {
        QFont Font;
        QRawFont Raw;
    };
    // Glyphs of one font and colour gathered over a page, drawn as one run:
    // the PDF writer spends much more per run than per glyph.
    struct TBatch {
        const TFonts *Fonts = nullptr;
        QColor Color;
        bool Underline = false;
        bool StrikeOut = false;
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
    };
    const TFonts &FontsOf(const TViewLayout *view);
    void Gather(const TViewLayout &view, const TFonts &fonts, const QList<quint32> &glyphs, const QList<QPointF> &positions);
    void DrawBatches(QPainter &painter);
    bool PaintSingleLine(QPainter &painter, const TViewLayout &view, const QRectF &rect, const QString &text);
    bool FreeBeside(const QRectF &area, const TViewLayout &self) const;
    void PaintText(QPainter &painter, const TViewLayout &view, const QRectF &rect, const QString &text);
    void PaintFrame(QPainter &painter, const TViewLayout &view, const QRectF &rect);
    void PaintMemo(QPainter &painter, const TPreparedObject &object, bool withFrame);
    void PaintLine(QPainter &painter, const TPreparedObject &object);
    void PaintShape(QPainter &painter, const TPreparedObject &object);
    void PaintPicture(QPainter &painter, const TPreparedObject &object);

    QHash<QString, TFonts> FFontsByKey;
    QHash<const TViewLayout *, const TFonts *> FFonts;
    std::vector<TBatch> FBatches;
    bool FBatching = false;
    TNotice FNotice;
    QSet<QString> FNoticed;
    const TPreparedPage *FPage = nullptr;   // the page being painted
};

// A pen for a frame or line of the template.
QPen FramePen(const TReportFrame &frame);
