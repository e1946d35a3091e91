#pragma once

#include "reports/ReportLayout.h"
#include "reports/ViewStyles.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// A prepared report: pages of placed objects with their final text. The
// objects point into the layout they were made from, which the prepared
// report keeps alive; a designer edit makes a new layout and leaves
// prepared reports as they were.
struct TPreparedObject {
    const TViewLayout *View = nullptr;   // kind, font, frame, alignment, picture
    QRectF Rect;                         // pixels on the paper (margins included)
    QString Text;                        // memos
    // The value of a memo that prints exactly one expression, so that a
    // spreadsheet gets numbers and dates rather than their text.
    QVariant Value;
    TDisplayFormat Format;   // how Value was shown, when it is set
};

struct TPreparedPage {
    QSizeF Size;         // pixels
    QRectF Printable;    // the paper less its margins
    bool Landscape = false;
    std::vector<TPreparedObject> Objects;
};

struct TPreparedReport {
    QString Title;
    std::shared_ptr<const TReportLayout> Layout;
    std::shared_ptr<const TViewStyles> Styles;   // the looks that highlights and scripts gave objects
    std::vector<TPreparedPage> Pages;
};

// Where prepared pages go one by one as the engine finishes them: a file
// being written, or the pages kept for the preview.
class TPageSink {
public:
    virtual ~TPageSink() = default;
    // Answers false when the page could not be taken (a write failed): the
    // engine then stops.
    virtual bool AddPage(const TPreparedPage &page) = 0;
};
