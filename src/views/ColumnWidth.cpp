#include "views/ColumnWidth.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int kSampledRows = 400;

int WidestText(const QTableView &grid, int column)
{
    const QAbstractItemModel *model = grid.model();
    const int rows = model->rowCount();
    const QFontMetrics metrics(grid.font());
    const auto width = [&](int row) { return metrics.horizontalAdvance(model->index(row, column).data().toString()); };
    int widest = 0;
    const int step = std::max(1, rows / kSampledRows);
    for (int row = 0; row < rows; row += step)
        widest = std::max(widest, width(row));
    return rows > 0 ? std::max(widest, width(rows - 1)) : 0;
}

} // namespace

int FittingWidth(const QTableView &grid, int column)
{
    // A cell pads its text on both sides as the item delegate does, and the
    // grid line takes a pixel.
    const int padding = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
    const int cells = WidestText(grid, column) + padding + 4;
    return std::max(grid.horizontalHeader()->sectionSizeHint(column), cells);
}
