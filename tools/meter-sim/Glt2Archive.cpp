#include "Glt2Archive.h"

#include <algorithm>

namespace {

QDateTime Back(TArchiveKind kind, const QDateTime &t, int periods)
{
    return kind == TArchiveKind::Day ? t.addDays(-periods) : t.addSecs(-3600LL * periods);
}

} // namespace

std::vector<TArchiveEntry> BuildArchive(TArchiveKind kind, int depth, const QDateTime &now,
                                        const std::vector<TArchiveQuirk> &quirks)
{
    const auto at = [&](TArchiveQuirk::TWhat what, int n) {
        std::vector<TArchiveQuirk> found;
        for (const TArchiveQuirk &q : quirks)
            if (q.archive == kind && q.what == what && q.at == n)
                found.push_back(q);
        return found;
    };
    QDateTime t = kind == TArchiveKind::Day ? DeviceTime(now.date(), QTime(0, 0))
                                            : DeviceTime(now.date(), QTime(now.time().hour(), 0));
    std::vector<TArchiveEntry> entries;
    std::vector<std::size_t> dated;
    for (int n = 1; n <= depth; ++n) {
        for (const TArchiveQuirk &q : at(TArchiveQuirk::Undated, n))
            entries.insert(entries.end(), std::size_t(q.count), TArchiveEntry{QDateTime(), true, false});
        TArchiveEntry entry{t, false, !at(TArchiveQuirk::BadDate, n).empty()};
        for (const TArchiveQuirk &q : at(TArchiveQuirk::Stamp, n))
            entry.stamp = DeviceTime(t.date(), QTime(q.hour, q.minute));
        dated.push_back(entries.size());
        entries.push_back(entry);
        t = Back(kind, t, 1);
        for (const TArchiveQuirk &q : at(TArchiveQuirk::Gap, n))
            t = Back(kind, t, q.count);
    }
    for (const TArchiveQuirk &q : quirks)
        if (q.archive == kind && q.what == TArchiveQuirk::Swap && q.at < int(dated.size()))
            std::swap(entries[dated[std::size_t(q.at - 1)]], entries[dated[std::size_t(q.at)]]);
    return entries;
}
