#include "reports/CellGrid.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr double kSnap = 2.0;

std::vector<double> Cluster(std::vector<double> edges)
{
    std::sort(edges.begin(), edges.end());
    std::vector<double> out;
    for (double e : edges)
        if (out.empty() || e - out.back() > kSnap)
            out.push_back(e);
    return out;
}

// The index of the edge nearest to x.
int Nearest(const std::vector<double> &edges, double x)
{
    const auto it = std::lower_bound(edges.begin(), edges.end(), x);
    if (it == edges.end())
        return static_cast<int>(edges.size()) - 1;
    if (it == edges.begin())
        return 0;
    const auto before = it - 1;
    return static_cast<int>((x - *before <= *it - x ? before : it) - edges.begin());
}

bool IsCell(const TPreparedObject &o) { return o.View->Kind == TViewKind::Memo && o.Rect.width() > 0 && o.Rect.height() > 0; }

} // namespace

TCellGrid BuildCellGrid(const TPreparedReport &report, size_t first, size_t last)
{
    TCellGrid grid;
    if (report.Pages.empty() || first > last || last >= report.Pages.size())
        return grid;
    // Each page's memos sit below the previous page's.
    std::vector<double> offsets, starts;
    std::vector<double> xs, ys;
    double offset = 0;
    for (size_t p = first; p <= last; ++p) {
        double top = 1e18, bottom = -1e18;
        for (const TPreparedObject &o : report.Pages[p].Objects)
            if (IsCell(o)) {
                top = std::min(top, o.Rect.top());
                bottom = std::max(bottom, o.Rect.bottom());
            }
        if (top > bottom)
            top = bottom = 0;
        offsets.push_back(offset - top);
        starts.push_back(offset);
        for (const TPreparedObject &o : report.Pages[p].Objects)
            if (IsCell(o)) {
                xs.push_back(o.Rect.left());
                xs.push_back(o.Rect.right());
                ys.push_back(o.Rect.top() + offset - top);
                ys.push_back(o.Rect.bottom() + offset - top);
            }
        ys.push_back(offset);
        offset += bottom - top;
    }
    ys.push_back(offset);
    grid.ColumnEdges = Cluster(std::move(xs));
    grid.RowEdges = Cluster(std::move(ys));
    if (grid.Columns() < 1 || grid.Rows() < 1) {
        grid.ColumnEdges.clear();
        grid.RowEdges.clear();
        return grid;
    }
    std::unordered_set<qint64> taken;
    const qint64 width = grid.Columns();
    for (size_t p = first; p <= last; ++p) {
        grid.PageFirstRow.push_back(std::min(Nearest(grid.RowEdges, starts[p - first]), grid.Rows() - 1));
        std::vector<const TPreparedObject *> objects;
        for (const TPreparedObject &o : report.Pages[p].Objects)
            if (IsCell(o))
                objects.push_back(&o);
        std::stable_sort(objects.begin(), objects.end(), [](const TPreparedObject *a, const TPreparedObject *b) {
            return a->Rect.top() != b->Rect.top() ? a->Rect.top() < b->Rect.top() : a->Rect.left() < b->Rect.left();
        });
        for (const TPreparedObject *o : objects) {
            TGridCell cell;
            cell.Object = o;
            cell.Column = Nearest(grid.ColumnEdges, o->Rect.left());
            cell.Row = Nearest(grid.RowEdges, o->Rect.top() + offsets[p - first]);
            const int right = Nearest(grid.ColumnEdges, o->Rect.right());
            const int bottom = Nearest(grid.RowEdges, o->Rect.bottom() + offsets[p - first]);
            cell.Column = std::min(cell.Column, grid.Columns() - 1);
            cell.Row = std::min(cell.Row, grid.Rows() - 1);
            cell.ColumnSpan = std::max(1, right - cell.Column);
            cell.RowSpan = std::max(1, bottom - cell.Row);
            bool free = true;
            for (int r = cell.Row; free && r < cell.Row + cell.RowSpan; ++r)
                for (int c = cell.Column; free && c < cell.Column + cell.ColumnSpan; ++c)
                    free = !taken.count(r * width + c);
            if (!free) {
                // Under another memo: keep the first cell if that one is free.
                cell.RowSpan = cell.ColumnSpan = 1;
                if (taken.count(cell.Row * width + cell.Column)) {
                    ++grid.Dropped;
                    continue;
                }
            }
            for (int r = cell.Row; r < cell.Row + cell.RowSpan; ++r)
                for (int c = cell.Column; c < cell.Column + cell.ColumnSpan; ++c)
                    taken.insert(r * width + c);
            grid.Cells.push_back(cell);
        }
    }
    std::stable_sort(grid.Cells.begin(), grid.Cells.end(), [](const TGridCell &a, const TGridCell &b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
    });
    return grid;
}
