#include "views/glt2/Glt2DataPane.h"

#include "core/TableKinds.h"
#include "services/FieldsInfo.h"
#include "services/glt2/Glt2GridRows.h"
#include "views/CbVisibles.h"
#include "views/ColumnWidth.h"
#include "views/CounterForm.h"
#include "views/DataGrid.h"
#include "views/PeriodBox.h"
#include "views/glt2/Glt2Chart.h"
#include "views/glt2/Glt2GridModel.h"

#include <QHeaderView>
#include <QSignalBlocker>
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

TGlt2DataPane::TGlt2DataPane(TAbstructCounterForm &view, int tables, const TGridStyle &style,
                             const TChannelNumbering &numbering)
    : FView(view), FStyle(style), FNumbering(numbering), FTables(tables)
{
    tsDataChange = new QTabBar;
    for (int kind = tkReal; kind < tkReal + tables; ++kind)
        tsDataChange->addTab(QString());
    connect(tsDataChange, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
    FModel = new TGlt2GridModel(this);
    cTree = NewDataGrid(FModel);
    connect(cTree->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { ColumnResized(column, width); });
    connect(cTree->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { ChangeVisibility(); });
    connect(cTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (OnRowChanged)
                    OnRowChanged(current.row());
            });
    chTree = new TGlt2Chart;
    chTree->OnMiddleButton = [this] { ChangeVisibility(); };
    chTree->hide();

    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->addWidget(tsDataChange);
    FLayout->addWidget(cTree, 1);
    FLayout->addWidget(chTree, 1);
}

void TGlt2DataPane::AddStrip(QWidget *strip)
{
    FStrip = strip;
    FLayout->insertWidget(1, strip);
}

void TGlt2DataPane::AddLeadingPage(QWidget *page, const QString &caption)
{
    FLeading = page;
    page->hide();
    FLayout->addWidget(page, 1);
    const QSignalBlocker quiet(tsDataChange);
    tsDataChange->insertTab(0, caption);
}

void TGlt2DataPane::SetLeadingText(const QString &caption)
{
    if (FLeading)
        tsDataChange->setTabText(0, caption);
}

void TGlt2DataPane::ApplyTabTexts()
{
    for (int kind = tkReal; kind < tkReal + FTables; ++kind)
        tsDataChange->setTabText(kind - tkReal + Leading(), TableCaption(kind));
}

void TGlt2DataPane::ShowFirst(TPeriodBox &filter)
{
    for (int kind = tkReal; kind < tkReal + FTables; ++kind)
        LoadFields(kind);
    SetTable(tkReal);
    if (filter.Checked())
        LoadGridData();
    else
        filter.SetChecked(true);
}

void TGlt2DataPane::TabChanged(int index)
{
    FDataShown = index >= Leading();
    if (FLeading)
        FLeading->setVisible(!FDataShown);
    if (FStrip)
        FStrip->setVisible(FDataShown);
    if (!FDataShown) {
        ShowChartOrGrid();
        return;
    }
    SetTable(index - Leading() + 1);
    LoadGridData();
}

void TGlt2DataPane::SetTable(int kind)
{
    FTType = quint16(kind >= tkReal && kind < tkReal + FTables ? kind : tkReal);
    FffInfo = &Fields(FTType);
}

void TGlt2DataPane::LoadFields(int kind)
{
    if (Fields(kind).Count() == 0)
        LoadFieldsInfo(*FView.FDataBase, FView.FData->ID, kind, Fields(kind), FNumbering);
}

void TGlt2DataPane::LoadGridData()
{
    if (!FView.FData || !FView.FDataBase)
        return;
    LoadFieldsInfo(*FView.FDataBase, FView.FData->ID, FTType, *FffInfo, FNumbering);
    QList<TFieldInfo> columns;
    FColumnField.clear();
    TGridCodes codes;
    codes.style = &FStyle;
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
        rows = LoadGlt2Rows(*FView.FDataBase, FView.FData->ID, FTType, Period ? Period() : std::nullopt);
    FModel->Reset(std::move(rows), columns, codes, FTType);
    BuildColumns();
    FChartStale = true;
    ShowChartOrGrid();
}

// A column the user never sized fits its caption and its texts; one the
// user sized keeps that width.
void TGlt2DataPane::BuildColumns()
{
    FBuildingColumns = true;
    const QList<TFieldInfo> &columns = FModel->Columns();
    for (int c = 0; c < columns.size(); ++c) {
        cTree->setColumnHidden(c, columns[c].FVisible == 0);
        cTree->setColumnWidth(c, HasDefaultWidth(columns[c]) ? FittingWidth(*cTree, c) : columns[c].FWidth);
    }
    FBuildingColumns = false;
}

void TGlt2DataPane::ShowChart(bool chart)
{
    FChartShown = chart;
    ShowChartOrGrid();
}

// The chart is built when it is shown, so that large tables in grid mode
// cost nothing for it.
void TGlt2DataPane::ShowChartOrGrid()
{
    cTree->setVisible(FDataShown && !FChartShown);
    chTree->setVisible(FDataShown && FChartShown);
    if (FDataShown && FChartShown && FChartStale && FView.FData) {
        chTree->Build(*FModel, FView.FData->name, *FView.FDataBase);
        FChartStale = false;
    }
}

void TGlt2DataPane::ColumnResized(int column, int width)
{
    if (FBuildingColumns || width == 0 || column >= FColumnField.size())
        return;
    TFieldInfo &field = FffInfo->Items(FColumnField[column]);
    if (field.FWidth == width)
        return;
    field.FWidth = width;
    SaveFieldWidth(*FView.FDataBase, FView.FData->ID, FTType, field);
}

void TGlt2DataPane::ChangeVisibility()
{
    if (!FView.FData || FffInfo->Count() == 0)
        return;
    TcbVisibles dialog(this);
    dialog.FTType = FTType;
    dialog.Execute(*FffInfo);
    SaveVisibility();
}

void TGlt2DataPane::SaveVisibility()
{
    for (int i = 0; i < FffInfo->Count(); ++i)
        if (!HasNoColumn(FTType, FffInfo->Items(i)))
            SaveFieldVisible(*FView.FDataBase, FView.FData->ID, FTType, FffInfo->Items(i));
    LoadGridData();
}

void TGlt2DataPane::RetitleColumns()
{
    if (FModel->columnCount() == 0)
        return;
    FModel->RenameColumns();
    BuildColumns();
    FChartStale = true;
    ShowChartOrGrid();
}
