#include "views/DataGrid.h"

#include <QColor>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

QTableView *NewDataGrid(QAbstractItemModel *model)
{
    auto *grid = new QTableView;
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

QPushButton *NewZoomButton(int step, const std::function<void(int step)> &zoom)
{
    auto *button = new QPushButton(step > 0 ? QStringLiteral("A+") : QStringLiteral("A−"));
    button->setFixedWidth(36);
    QObject::connect(button, &QPushButton::clicked, button, [zoom, step] { zoom(step); });
    return button;
}

QVariant DataGridStyle(int role, int row)
{
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return row % 2 ? QVariant(QColor(0xDA, 0xEF, 0xF9)) : QVariant();
    default:
        return {};
    }
}
