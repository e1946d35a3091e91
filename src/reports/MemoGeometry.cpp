/*
 * Turns a memo's view settings into Qt text flags, an inner text rectangle inset by GapX and GapY
 * on each side, and a measured text height, so the engine, the painter and the exports can share
 * one text layout.
 */
#include "reports/MemoGeometry.h"

int MemoTextFlags(const TViewLayout &view)
{
    int flags = 0;
    switch (view.HAlign) {
    case THAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case THAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case THAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case THAlign::Block:
        flags |= Qt::AlignJustify;
        break;
    }
    switch (view.VAlign) {
    case TVAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case TVAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    case TVAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    }
    if (view.WordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QRectF MemoTextRect(const TViewLayout &view, const QRectF &rect)
{
    return rect.adjusted(view.GapX, view.GapY, -view.GapX, -view.GapY);
}

double MemoTextHeight(const TViewLayout &view, const QFontMetricsF &metrics, const QString &text, double width)
{
    // Empty text needs no height at all, not even the two vertical gaps.
    if (text.isEmpty())
        return 0;
    // The box is effectively unbounded in height so only the width limits wrapping; the width is
    // clamped to 1 so gaps wider than the memo still give a positive box.
    const QRectF box(0, 0, qMax(1.0, width - 2 * view.GapX), 1e7);
    return metrics.boundingRect(box, MemoTextFlags(view), text).height() + 2 * view.GapY;
}
