#pragma once

#include "SimOptions.h"

#include <QDateTime>

#include <vector>

// One answer slot of an archive, newest first: a dated record, or an answer
// without a date.
struct TArchiveEntry {
    QDateTime stamp;
    bool undated = false;
    bool badDate = false;   // carries 30 February instead of its date
};

// depth dated records of the daily (midnights) or hourly (full hours)
// archive back from now, with the quirks asked for that archive.
std::vector<TArchiveEntry> BuildArchive(TArchiveKind kind, int depth, const QDateTime &now,
                                        const std::vector<TArchiveQuirk> &quirks);
