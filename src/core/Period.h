#pragma once

#include <QDateTime>

// A date filter: rows from From to To, both included.
struct TGridPeriod {
    QDateTime From, To;
};
