#include "reports/ReportFind.h"

#include <algorithm>

namespace {

// The objects of a page in reading order.
std::vector<int> ReadingOrder(const TPreparedPage &page)
{
    std::vector<int> order(page.Objects.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QRectF &ra = page.Objects[a].Rect, &rb = page.Objects[b].Rect;
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    return order;
}

} // namespace

TReportPosition FindText(const TPreparedReport &report, const QString &text, TReportPosition after)
{
    const int pages = static_cast<int>(report.Pages.size());
    if (text.isEmpty() || pages == 0)
        return {};
    const int startPage = after.IsValid() ? std::clamp(after.Page, 0, pages - 1) : 0;
    for (int step = 0; step <= pages; ++step) {
        const int p = (startPage + step) % pages;
        const std::vector<int> order = ReadingOrder(report.Pages[p]);
        size_t from = 0;
        if (step == 0 && after.IsValid()) {
            const auto it = std::find(order.begin(), order.end(), after.Object);
            from = it == order.end() ? 0 : static_cast<size_t>(it - order.begin()) + 1;
        }
        const size_t to = step == pages && after.IsValid()
                            ? static_cast<size_t>(std::find(order.begin(), order.end(), after.Object) - order.begin()) + 1
                            : order.size();
        for (size_t i = from; i < std::min(to, order.size()); ++i)
            if (report.Pages[p].Objects[order[i]].Text.contains(text, Qt::CaseInsensitive))
                return {p, order[i]};
    }
    return {};
}
