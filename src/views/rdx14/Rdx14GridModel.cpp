/*
 * Implements the RDX-14 grid model. Reset swaps in rows and column descriptions together and
 * builds one caption per column from the work settings. data() derives each cell's text on demand
 * through CellText.
 */
#include "views/rdx14/Rdx14GridModel.h"

#include "core/DateText.h"
#include "protocols/rdx14/Rdx14Record.h"

#include <QColor>

namespace {

constexpr QRgb kOddRow = 0xFFDAEFF9;   // every second row

} // namespace

void TRdx14GridModel::Reset(std::vector<TRdx14Row> rows, QList<TFieldInfo> columns, const TRDX14ConfigData &work)
{
    beginResetModel();
    FRows = std::move(rows);
    FColumns = std::move(columns);
    FCaptions.clear();
    // Captions are rebuilt in column order, so Caption(c) belongs to column c; a section out of
    // range gets an empty caption.
    for (const TFieldInfo &f : FColumns)
        FCaptions << Rdx14ColumnCaption(f.fType, f.FRazr, work);
    endResetModel();
}

int TRdx14GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(FRows.size()); }

int TRdx14GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(FColumns.size()); }

QString TRdx14GridModel::CellText(int row, int column) const
{
    const TRdx14Row &r = FRows[std::size_t(row)];
    const TFieldInfo &f = FColumns[column];
    const int entry = Rdx14ChannelEntry(f.fType);
    // Columns whose type maps to no channel entry (below 1) show the row date. Other columns read
    // values[entry - 1], so entry 3 reads values[2].
    return entry < 1 ? DateToSQL(r.DT) : Rdx14CellText(r.values[std::size_t(entry - 1)], f.FRazr);
}

QVariant TRdx14GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
    // Odd rows (1, 3, ...) get the tint; even rows keep the view's default background.
    case Qt::BackgroundRole: return index.row() % 2 ? QVariant(QColor::fromRgb(kOddRow)) : QVariant();
    default: return {};
    }
}

QVariant TRdx14GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return Caption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
