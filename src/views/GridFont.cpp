#include "views/GridFont.h"

#include <QHeaderView>
#include <QTableView>

bool StepGridFont(QTableView &grid, int step)
{
    QFont font = grid.font();
    const int size = font.pointSize();
    if ((step > 0 && size > 15) || (step < 0 && size < 7))
        return false;
    font.setPointSize(size + step);
    grid.setFont(font);
    grid.horizontalHeader()->setFont(font);
    grid.horizontalHeader()->setMinimumHeight(grid.horizontalHeader()->minimumHeight() + step);
    return true;
}
