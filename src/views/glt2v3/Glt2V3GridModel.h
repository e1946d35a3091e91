#pragma once

#include "services/glt2v3/Glt2V3Grid.h"

#include <QAbstractTableModel>

// The rows of one tab of a GLT-2 V3 or ZMV-1 v2 grid as the grid view shows
// them; texts are made when a cell is painted.
class TGlt2V3GridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Loads the tab anew; without a configuration the grid is empty.
    void Load(TCounterDB &db, qint64 cid, const std::optional<TGLT3Config> &config,
              const TGlt2V3GridOptions &options);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const TGlt2V3Grid &Grid() const { return FGrid; }

private:
    TGlt2V3Grid FGrid;
};
