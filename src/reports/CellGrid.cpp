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

bool IsCell(const TPreparedObject &o) { return o.View->Kind == TObjectKind::Memo && o.Rect.width() > 0 && o.Rect.height() > 0; }

} // namespace

std::vector<double> LayoutColumnEdges(const TReportLayout &layout)
{
    std::vector<double> xs;
    for (const TPageLayout &page : layout.Pages) {
        const double left = page.PrintablePx().left();
        for (const TBandLayout &band : page.Bands) {
            const double pitch = band.ColumnWidth > 0 ? band.ColumnWidth + band.ColumnGap : band.Width / band.Columns;
            for (int c = 0; c < band.Columns; ++c)
                for (const TViewLayout &view : band.Views)
                    if (view.Kind == TObjectKind::Memo && view.Rect.width() > 0) {
                        xs.push_back(left + band.Left + c * pitch + view.Rect.left());
                        xs.push_back(left + band.Left + c * pitch + view.Rect.right());
                    }
        }
        for (const TViewLayout &view : page.Views)
            if (view.Kind == TObjectKind::Memo && view.Rect.width() > 0) {
                xs.push_back(left + view.Rect.left());
                xs.push_back(left + view.Rect.right());
            }
    }
    return Cluster(std::move(xs));
}

TCellGrid BuildCellGrid(const TPreparedPage &page, std::vector<double> columns)
{
    TCellGrid grid;
    std::vector<const TPreparedObject *> objects;
    std::vector<double> xs, ys;
    for (const TPreparedObject &o : page.Objects)
        if (IsCell(o)) {
            objects.push_back(&o);
            xs.push_back(o.Rect.left());
            xs.push_back(o.Rect.right());
            ys.push_back(o.Rect.top());
            ys.push_back(o.Rect.bottom());
        }
    grid.ColumnEdges = columns.empty() ? Cluster(std::move(xs)) : std::move(columns);
    grid.RowEdges = Cluster(std::move(ys));
    if (grid.Columns() < 1 || grid.Rows() < 1) {
        grid.ColumnEdges.clear();
        grid.RowEdges.clear();
        return grid;
    }
    std::stable_sort(objects.begin(), objects.end(), [](const TPreparedObject *a, const TPreparedObject *b) {
        return a->Rect.top() != b->Rect.top() ? a->Rect.top() < b->Rect.top() : a->Rect.left() < b->Rect.left();
    });
    std::unordered_set<qint64> taken;
    const qint64 width = grid.Columns();
    for (const TPreparedObject *o : objects) {
        TGridCell cell;
        cell.Object = o;
        cell.Column = std::min(Nearest(grid.ColumnEdges, o->Rect.left()), grid.Columns() - 1);
        cell.Row = std::min(Nearest(grid.RowEdges, o->Rect.top()), grid.Rows() - 1);
        cell.ColumnSpan = std::max(1, Nearest(grid.ColumnEdges, o->Rect.right()) - cell.Column);
        cell.RowSpan = std::max(1, Nearest(grid.RowEdges, o->Rect.bottom()) - cell.Row);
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
    std::stable_sort(grid.Cells.begin(), grid.Cells.end(), [](const TGridCell &a, const TGridCell &b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
    });
    return grid;
}
