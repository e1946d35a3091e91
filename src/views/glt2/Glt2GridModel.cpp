#include "views/glt2/Glt2GridModel.h"

#include "core/ColumnCaption.h"

#include <QColor>

#include <algorithm>
#include <numeric>

void TGlt2GridModel::Reset(std::vector<TGLT2RealRec> rows, QList<TFieldInfo> columns, const TGridCodes &codes,
                           int kind)
{
    beginResetModel();
    FRows = std::move(rows);
    FColumns = std::move(columns);
    FCodes = codes;
    FKind = kind;
    FDisplay.resize(FRows.size());
    std::iota(FDisplay.begin(), FDisplay.end(), 0);
    const bool newestFirst = FCodes.style->SortMode() == 1;
    std::stable_sort(FDisplay.begin(), FDisplay.end(), [this, newestFirst](int a, int b) {
        return newestFirst ? FRows[a].DandT > FRows[b].DandT : FRows[a].DandT < FRows[b].DandT;
    });
    FCaptions.clear();
    for (const TFieldInfo &f : FColumns)
        FCaptions << Caption(f);
    endResetModel();
}

void TGlt2GridModel::RenameColumns()
{
    for (int c = 0; c < FColumns.size(); ++c)
        FCaptions[c] = Caption(FColumns[c]);
    if (!FColumns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(FColumns.size()) - 1);
    // Units changed the values too.
    if (!FRows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QString TGlt2GridModel::Caption(const TFieldInfo &field) const
{
    return GetColumnCaption(field.FRazr, field.FName, FKind, false, field.fType, FCodes.style->unitText);
}

int TGlt2GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FRows.size());
}

int TGlt2GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

QString TGlt2GridModel::CellText(int row, int column) const
{
    return Glt2CellText(FColumns[column], Row(row), Row(std::max(row - 1, 0)), FCodes);
}

QVariant TGlt2GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Every second row tinted, so that long rows stay easy to follow.
        return index.row() % 2 ? QVariant(QColor(0xDA, 0xEF, 0xF9)) : QVariant();
    default:
        return {};
    }
}

QVariant TGlt2GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < FCaptions.size())
        return FCaptions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
