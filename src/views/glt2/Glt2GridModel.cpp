/*
 * Keeps one stored table's records and shown descriptions for a Qt table view. Reset replaces
 * everything at once and builds FDisplay, a map from display rows to statement rows. The records
 * themselves stay in statement order for the chart, while the grid follows the style's sort.
 * Captions are computed once per reset or rename through CaptionOf, and cell texts only when the
 * view asks for a cell.
 */
#include "views/glt2/Glt2GridModel.h"

#include "core/ColumnCaption.h"
#include "views/DataGrid.h"


#include <algorithm>
#include <numeric>

QString TGlt2GridModel::FamilyCaption(const TFieldInfo &field, int kind, const TGridStyle &style)
{
    return GetColumnCaption(field.FRazr, field.FName, kind, false, field.fType, style.unitText);
}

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
    // With sort mode 1 the newest date is on top, with any other mode the oldest; stable_sort
    // keeps records with equal times in statement order. E.g. statement times t3, t1, t2 in
    // oldest-first mode give FDisplay 1, 2, 0.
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
    return CaptionOf(field, FKind, *FCodes.style);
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
    // Glt2CellText also receives the record of the display row above this one; row 0 is paired
    // with itself, since max(row - 1, 0) is 0.
    return Glt2CellText(FColumns[column], Row(row), Row(std::max(row - 1, 0)), FCodes);
}

QVariant TGlt2GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return CellText(index.row(), index.column());
    return DataGridStyle(role, index.row());
}

QVariant TGlt2GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < FCaptions.size())
        return FCaptions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
