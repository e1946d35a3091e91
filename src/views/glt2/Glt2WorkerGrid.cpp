// The stored tables of the GLT-2 view: grid, chart, row labels and the
// column widths and visibility kept per meter.
#include "views/glt2/Glt2WorkerForm.h"

#include "core/ColumnCaption.h"
#include "core/DateText.h"
#include "core/NumberText.h"
#include "core/TableKinds.h"
#include "services/FieldsInfo.h"
#include "services/glt2/Glt2CellText.h"
#include "services/glt2/Glt2GridRows.h"
#include "storage/glt2/Glt2Tables.h"
#include "views/CbVisibles.h"
#include "views/ColumnWidth.h"
#include "views/DataGrid.h"
#include "views/glt2/Glt2Chart.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/PeriodBox.h"

#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The current table has no column for the second channel's running time.
bool HasNoColumn(int kind, const TFieldInfo &field)
{
    return kind == tkReal && !field.FAutoType && field.fType == FieldBit(35);
}

} // namespace

QWidget *TGLT2WorkerForm::DataArea()
{
    tsDataChange = new QTabBar;
    for (int kind = tkReal; kind <= tkHourErrors; ++kind)
        tsDataChange->addTab(QString());
    connect(tsDataChange, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
    FModel = new TGlt2GridModel(this);
    cTree = NewDataGrid(FModel);
    connect(cTree->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { ColumnResized(column, width); });
    connect(cTree->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { ChangeVisibility(); });
    connect(cTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { ShowRowLabels(current.row()); });
    chTree = new TGlt2Chart;
    chTree->OnMiddleButton = [this] { ChangeVisibility(); };
    chTree->hide();

    FStrip = InformationStrip();
    auto *data = new QWidget;
    FDataLayout = new QVBoxLayout(data);
    FDataLayout->setContentsMargins(0, 0, 0, 0);
    FDataLayout->addWidget(tsDataChange);
    FDataLayout->addWidget(FStrip);
    FDataLayout->addWidget(cTree, 1);
    FDataLayout->addWidget(chTree, 1);
    return data;
}

void TGLT2WorkerForm::TabChanged(int index)
{
    SetTable(index + 1);
    LoadGridData();
}

void TGLT2WorkerForm::ShowData(bool shown)
{
    FDataShown = shown;
    FStrip->setVisible(shown);
    ShowChartOrGrid();
}

void TGLT2WorkerForm::SetTable(int kind)
{
    FTType = quint16(kind >= tkReal && kind <= tkHourErrors ? kind : tkReal);
    FffInfo = &Fields(FTType);
}

void TGLT2WorkerForm::LoadGridData()
{
    if (!FData || !FDataBase)
        return;
    LoadFieldsInfo(*FDataBase, FData->ID, FTType, *FffInfo);
    QList<TFieldInfo> columns;
    FColumnField.clear();
    TGridCodes codes;
    for (int i = 0; i < FffInfo->Count(); ++i) {
        const TFieldInfo &field = FffInfo->Items(i);
        if (HasNoColumn(FTType, field))
            continue;
        columns << field;
        FColumnField << i;
        codes.Note(field);
    }
    std::vector<TGLT2RealRec> rows;
    if (!columns.isEmpty())
        rows = LoadGlt2Rows(*FDataBase, FData->ID, FTType, FFilter->Period());
    FModel->Reset(std::move(rows), columns, codes, FTType);
    BuildColumns();
    FChartStale = true;
    ShowChartOrGrid();
}

// A column the user never sized fits its caption and its texts; one the
// user sized keeps that width.
void TGLT2WorkerForm::BuildColumns()
{
    FBuildingColumns = true;
    const QList<TFieldInfo> &columns = FModel->Columns();
    for (int c = 0; c < columns.size(); ++c) {
        cTree->setColumnHidden(c, columns[c].FVisible == 0);
        cTree->setColumnWidth(c, HasDefaultWidth(columns[c]) ? FittingWidth(*cTree, c) : columns[c].FWidth);
    }
    FBuildingColumns = false;
}

// The chart is built when it is shown, so that large tables in grid mode
// cost nothing for it.
void TGLT2WorkerForm::ShowChartOrGrid()
{
    const bool chart = rbChart->isChecked();
    cTree->setVisible(FDataShown && !chart);
    chTree->setVisible(FDataShown && chart);
    if (FDataShown && chart && FChartStale && FData) {
        chTree->Build(*FModel, FData->name, *FDataBase);
        FChartStale = false;
    }
}

void TGLT2WorkerForm::ColumnResized(int column, int width)
{
    if (FBuildingColumns || width == 0 || column >= FColumnField.size())
        return;
    TFieldInfo &field = FffInfo->Items(FColumnField[column]);
    if (field.FWidth == width)
        return;
    field.FWidth = width;
    SaveFieldWidth(*FDataBase, FData->ID, FTType, field);
}

void TGLT2WorkerForm::ChangeVisibility()
{
    if (!FData || FffInfo->Count() == 0)
        return;
    TcbVisibles dialog(this);
    dialog.FTType = FTType;
    dialog.Execute(*FffInfo);
    SaveVisibility();
}

void TGLT2WorkerForm::SaveVisibility()
{
    for (int i = 0; i < FffInfo->Count(); ++i)
        if (!HasNoColumn(FTType, FffInfo->Items(i)))
            SaveFieldVisible(*FDataBase, FData->ID, FTType, FffInfo->Items(i));
    LoadGridData();
}

// Units, decimals and the order of the rows may all have changed: the grid
// is loaded again, so that the differences follow the new order.
void TGLT2WorkerForm::RenameColumns()
{
    LoadGridData();
}

void TGLT2WorkerForm::RetitleColumns()
{
    if (FModel->columnCount() == 0)
        return;
    FModel->RenameColumns();
    BuildColumns();
    FChartStale = true;
    ShowChartOrGrid();
}

void TGLT2WorkerForm::DelData(const QDateTime &delDate)
{
    TAbstructCounterForm::DelData(delDate);
    LoadGridData();
}

void TGLT2WorkerForm::ShowRowLabels(int row)
{
    if (row < 0 || row >= FModel->rowCount())
        return;
    const TGLT2RealRec &r = FModel->Row(row);
    const TGridCodes &codes = FModel->Codes();
    const QString day = DayText(r.DandT.date()) + QStringLiteral("    ");
    t1t2->setText(day + QStringLiteral("T1 - T2 = ") +
                  FormatF(r.T1 / DisplayCoef(codes.T1) - r.T2 / DisplayCoef(codes.T2)));
    T3T4->setText(day + QStringLiteral("T3 - T4 = ") +
                  FormatF(r.T3 / DisplayCoef(codes.T3) - r.T4 / DisplayCoef(codes.T4)));
    V1V2->setText(QStringLiteral("V1 - V2 = ") + FormatE(V1MinusV2(r, codes)));
    V3V4->setText(QStringLiteral("V3 - V4 = ") +
                  FormatE(r.V3 / DisplayCoef(codes.V3) - r.V4 / DisplayCoef(codes.V4)));
}
