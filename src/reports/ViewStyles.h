#pragma once

#include "reports/ReportLayout.h"

#include <QHash>

#include <deque>

// Objects whose look a highlight or a script changed print with a copy of
// their layout carrying the change. The copies are made once per change and
// live as long as this store, which the prepared pages keep.
class TViewStyles {
public:
    // The view itself when the change is empty.
    const TViewLayout *Styled(const TViewLayout *view, const TStyleChange &change);

private:
    std::deque<TViewLayout> FViews;
    QHash<QString, const TViewLayout *> FIndex;
};
