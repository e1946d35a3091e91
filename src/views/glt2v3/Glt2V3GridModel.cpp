/*
 * Exposes a TGlt2V3Grid as a flat Qt table. Load rebuilds the grid between beginResetModel and
 * endResetModel, so attached views drop all cached rows and headers, and the read methods only
 * forward to the grid. Display text comes from the grid per cell, and every other role goes to
 * DataGridStyle by row.
 */
#include "views/glt2v3/Glt2V3GridModel.h"

#include "views/DataGrid.h"

void TGlt2V3GridModel::Load(TCounterDB &db, qint64 cid, const std::optional<TGLT3Config> &config,
                            const TGlt2V3GridOptions &options)
{
    beginResetModel();
    // Without a configuration the grid is cleared, so the view shows neither rows nor columns.
    if (config)
        FGrid.Load(db, cid, *config, options);
    else
        FGrid.Clear();
    endResetModel();
}

int TGlt2V3GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : FGrid.RowCount(); }

int TGlt2V3GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FGrid.Columns().size());
}

QVariant TGlt2V3GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return FGrid.Text(index.row(), index.column());
    return DataGridStyle(role, index.row());
}

QVariant TGlt2V3GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return FGrid.Columns()[section].Caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}
