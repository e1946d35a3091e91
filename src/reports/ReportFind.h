#pragma once

#include "reports/PreparedReport.h"

// A place in a prepared report: page and object index.
struct TReportPosition {
    int Page = -1;
    int Object = -1;
    bool IsValid() const { return Page >= 0; }
};

// The next memo after `after` whose text holds `text` (without regard to
// case), reading pages in order and each page top to bottom; wraps to the
// start. An invalid position when there is none.
TReportPosition FindText(const TPreparedReport &report, const QString &text, TReportPosition after = {});
