#pragma once

#include "core/FieldInfo.h"
#include "protocols/rdx14/Rdx14Config.h"
#include "services/rdx14/Rdx14Rows.h"

#include <QAbstractTableModel>

#include <vector>

// The stored readings of one table kind of an RDX-14 as its grid shows
// them: one light row each, cell texts built when a cell is painted. The
// columns are the kind's descriptions, hidden ones included.
class TRdx14GridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Reset(std::vector<TRdx14Row> rows, QList<TFieldInfo> columns, const TRDX14ConfigData &work);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString CellText(int row, int column) const;
    QString Caption(int column) const { return FCaptions.value(column); }
    const std::vector<TRdx14Row> &Rows() const { return FRows; }
    const QList<TFieldInfo> &Columns() const { return FColumns; }

private:
    std::vector<TRdx14Row> FRows;
    QList<TFieldInfo> FColumns;
    QStringList FCaptions;
};
