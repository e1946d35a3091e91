#pragma once

#include "reports/ReportLayout.h"

#include <QFontMetricsF>

// Where and how a memo's text is drawn, shared by the engine (which
// measures stretching memos), the painter and the exports.

// Qt alignment and wrapping flags of a memo.
int MemoTextFlags(const TViewLayout &view);
// The memo's rectangle less its text gaps.
QRectF MemoTextRect(const TViewLayout &view, const QRectF &rect);
// The height a memo of the given width needs for its text.
double MemoTextHeight(const TViewLayout &view, const QFontMetricsF &metrics, const QString &text, double width);
