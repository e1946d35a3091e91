#pragma once

#include "core/FieldInfo.h"
#include "protocols/glt2/Glt2Record.h"
#include "services/glt2/Glt2CellText.h"

#include <QAbstractTableModel>

#include <vector>

// The rows of one stored table as the grid shows them. Each row keeps one
// light record; cell texts are built only when a cell is painted, so large
// archives stay fluid.
class TGlt2GridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The caption of a column; a meter kind may word its units its own way.
    QString (*CaptionOf)(const TFieldInfo &field, int kind, const TGridStyle &style) = &FamilyCaption;
    static QString FamilyCaption(const TFieldInfo &field, int kind, const TGridStyle &style);

    // rows in the order the statement delivered them (newest first), shown
    // in the order of the codes' style;
    // columns are the shown descriptions in order.
    void Reset(std::vector<TGLT2RealRec> rows, QList<TFieldInfo> columns, const TGridCodes &codes, int kind);
    // Captions again, after the units or the language changed.
    void RenameColumns();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString CellText(int row, int column) const;
    // The record of a display row, and of the rows in statement order (the chart's order).
    const TGLT2RealRec &Row(int row) const { return FRows[FDisplay[row]]; }
    const std::vector<TGLT2RealRec> &StatementRows() const { return FRows; }
    const QList<TFieldInfo> &Columns() const { return FColumns; }
    const TGridCodes &Codes() const { return FCodes; }

private:
    QString Caption(const TFieldInfo &field) const;

    std::vector<TGLT2RealRec> FRows;
    std::vector<int> FDisplay;   // display row → statement row
    QList<TFieldInfo> FColumns;
    QStringList FCaptions;
    TGridCodes FCodes;
    int FKind = 1;
};
