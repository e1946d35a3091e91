/*
 * Shared base of the GLT-2 V3 family views: it builds a six-tab bar, a strip of two system buttons
 * with font zoom, a grid over TGlt2V3GridModel and a parameter tree beside it. The chosen tab
 * (FTType) and the pressed system button, together with the options the derived view gives through
 * GridOptions, decide what LoadGridData asks the model for. The configuration in rConfig is loaded
 * from the database at FirstBuildTree and replaced during a reading only when the device reports a
 * different one, after which it is saved and the tree rebuilt. Column widths are stored per tab
 * and position: BuildColumns applies them, and ColumnResized saves user changes except while
 * BuildColumns runs.
 */
#include "views/glt2v3/Glt2V2Base.h"

#include "core/LanguageManager.h"
#include "core/Settings.h"
#include "core/TableKinds.h"
#include "acquisition/AbstructCounter.h"
#include "services/glt2v3/Glt2V3Store.h"
#include "services/glt2v3/Glt2V3Units.h"
#include "storage/BigData.h"
#include "storage/glt2v3/Glt2V3Widths.h"
#include "views/ColumnWidth.h"
#include "views/DataGrid.h"
#include "views/GridFont.h"
#include "views/glt2v3/Glt2V3GridModel.h"
#include "views/glt2v3/Glt2V3InfoTree.h"
#include "views/ReadingControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>


TGlt2V2Base::TGlt2V2Base(QWidget *parent) : TAbstructCounterForm(parent), FReading(new TReadingControl(this))
{
    FReading->OnEnded = [this](TAbstructCounter &) { ReadingEnded(); };
    // The constructor only builds widgets and loads nothing, because loading calls the pure
    // virtual GridOptions; the first load is left to the derived view's ApplyTexts or
    // FirstBuildTree.
    CreateLayout();
}

TGlt2V2Base::~TGlt2V2Base() = default;

QWidget *TGlt2V2Base::SystemStrip()
{
    SystemOne = new QPushButton;
    SystemTwo = new QPushButton;
    for (QPushButton *button : {SystemOne, SystemTwo}) {
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, button] { SystemClicked(button); });
    }
    // System 1 starts pressed, so exactly one system button is pressed from the start.
    SystemOne->setChecked(true);
    // Both zoom buttons lead to ChangeGridFont, one with step +1 and one with step -1.
    Image1 = NewZoomButton(+1, [this](int step) { ChangeGridFont(step); });
    Image2 = NewZoomButton(-1, [this](int step) { ChangeGridFont(step); });

    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(SystemOne);
    row->addWidget(SystemTwo);
    row->addStretch(1);
    row->addWidget(Image1);
    row->addWidget(Image2);
    return strip;
}

void TGlt2V2Base::CreateLayout()
{
    tsDataChange = new QTabBar;
    // The tabs start without texts; ApplyTexts names them.
    for (int tab = 1; tab <= 6; ++tab)
        tsDataChange->addTab(QString());
    // Connected after the tabs are added, so the currentChanged that adding the first tab emits
    // does not trigger a grid load before the derived view exists.
    connect(tsDataChange, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
    FModel = new TGlt2V3GridModel(this);
    cTree = NewDataGrid(FModel);
    // User resizes are saved as the tab's stored widths through ColumnResized.
    connect(cTree->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { ColumnResized(column, width); });
    FSystemStrip = SystemStrip();

    auto *data = new QWidget;
    FDataLayout = new QVBoxLayout(data);
    FDataLayout->setContentsMargins(0, 0, 0, 0);
    FDataLayout->addWidget(tsDataChange);
    FDataLayout->addWidget(FSystemStrip);
    FDataLayout->addWidget(cTree, 1);

    FInfoTree = new QTreeWidget;
    FInfoTree->setColumnCount(1);
    FInfoTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FInfoTree->header()->setStretchLastSection(false);
    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(data);
    split->addWidget(FInfoTree);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({620, 300});

    FTopRow = new QHBoxLayout;
    FTopRow->addStretch(1);
    // The row holds a stretch and then the read button; AddTopWidget inserts in front of both.
    FTopRow->addWidget(read, 0, Qt::AlignTop | Qt::AlignRight);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(FTopRow);
    layout->addWidget(split, 1);
    resize(833, 540);
}

// Inserting at count minus 2 keeps added widgets left of the stretch, in the order added: the
// first goes in at index 0 of a 2-item row, the second at index 1 of a 3-item row.
void TGlt2V2Base::AddTopWidget(QWidget *widget) { FTopRow->insertWidget(FTopRow->count() - 2, widget); }

void TGlt2V2Base::ShowGrid(bool shown)
{
    FSystemStrip->setVisible(shown);
    cTree->setVisible(shown);
}

void TGlt2V2Base::ApplyTexts()
{
    TAbstructCounterForm::ApplyTexts();
    const std::pair<const char *, const char *> tabs[] = {
        {"cwTAB1", "Текущие данные"}, {"cwTAB2", "Дневные данные"}, {"cwTAB3", "Почасовые данные"},
        {"cwTAB6", "Текущие НС"},     {"cwTAB41", "Дневные НС"},    {"cwTAB51", "Почасовые НС"},
    };
    // With only the six data tabs the count is 6 and the first is 0; with a card tab in front the
    // count is 7 and the data texts start at 1.
    const int first = tsDataChange->count() - 6;   // after the card's tab, when there is one
    for (int i = 0; i < 6; ++i)
        tsDataChange->setTabText(first + i, Tr(tabs[i].first, QString::fromUtf8(tabs[i].second)));
    SystemOne->setText(Tr("cwSystemOne", QStringLiteral("СИСТЕМА 1")));
    SystemTwo->setText(Tr("cwSystemTwo", QStringLiteral("СИСТЕМА 2")));
    Image1->setToolTip(Tr("cwFontLarger", QStringLiteral("Крупнее шрифт таблицы")));
    Image2->setToolTip(Tr("cwFontSmaller", QStringLiteral("Мельче шрифт таблицы")));
    FInfoTree->setHeaderLabels({Tr("cwDeviceParams", QStringLiteral("Параметры прибора"))});
    // The tree and the grid captions are language texts, so both are rebuilt.
    GenerateInfoTree();
    LoadGridData();
}

void TGlt2V2Base::FirstBuildTree()
{
    SetFType(1);
    // The configuration is loaded before the tree and the grid, since both are built from rConfig.
    GetCounterConfig();
    GenerateInfoTree();
    LoadGridData();
}

void TGlt2V2Base::SetFType(int tab)
{
    // Values outside 1..6 are ignored and the previous tab stays, e.g. index -1 from an emptied
    // tab bar gives 0.
    if (tab >= 1 && tab <= 6)
        FTType = quint16(tab);
}

void TGlt2V2Base::TabChanged(int index)
{
    SetFType(index + 1);
    LoadGridData();
}

void TGlt2V2Base::SystemClicked(QPushButton *button)
{
    // Equal states mean the click left both off or both on, so the other one flips: clicking a
    // pressed System 1 unpresses it and System 2 becomes pressed.
    QPushButton *other = button == SystemOne ? SystemTwo : SystemOne;
    if (button->isChecked() == other->isChecked())
        other->setChecked(!other->isChecked());
    LoadGridData();
}

QString TGlt2V2Base::SchemeName(int system) const
{
    if (!rConfig)
        return QStringLiteral("-");
    return system == 1 ? GetSystem1Name(*rConfig) : GetSystem2Name(*rConfig);
}

void TGlt2V2Base::ReadData()
{
    TReadingHooks hooks;
    hooks.stored = [this](int kind) { RecordStored(kind); };
    StartReading(*FReading, std::move(hooks));
}

void TGlt2V2Base::StopRead() { StopReading(*FReading); }

bool TGlt2V2Base::Reading() const { return FReading->Reading(); }

void TGlt2V2Base::RecordStored(int kind)
{
    // Only a current-values record carries a configuration worth checking; archive records change
    // nothing here.
    if (kind != tkReal)
        return;
    // The configuration is taken from the reader's block when a reader is present.
    if (FReading->Reader())
        SaveRConfig(FReading->Reader()->ConfigBlock());
    LoadGridData();
}

void TGlt2V2Base::ReadingEnded()
{
    StopBlink();
    if (OnDataChanged)
        OnDataChanged();
}

void TGlt2V2Base::GetCounterConfig()
{
    // rConfig stays empty when the stored block gives no configuration, and the tree is then
    // cleared.
    rConfig = Glt3ConfigOf(LoadConfigBlock(*FDataBase, *FData, TReaderKind::Glt2V3));
}

// Runs with every stored current record; writes only when the device
// reports another configuration than the one kept.
void TGlt2V2Base::SaveRConfig(const QByteArray &block)
{
    const std::optional<TGLT3Config> config = Glt3ConfigOf(block);
    // An unreadable block or an unchanged configuration writes nothing, so the many current
    // records of one reading store it at most once per change.
    if (!config || config == rConfig)
        return;
    rConfig = config;
    SaveGlt2V3Config(*config, *FData, *FDataBase);
    GenerateInfoTree();
}

void TGlt2V2Base::GenerateInfoTree()
{
    if (rConfig)
        ShowInfoTree(*FInfoTree, Glt2V3InfoTree(*rConfig));
    else
        FInfoTree->clear();
}

void TGlt2V2Base::LoadGridData()
{
    if (!FData || !FDataBase)
        return;
    // The derived view gives the period and its own flags; the tab, the system and the sort order
    // are set here from the base's state and the settings.
    TGlt2V3GridOptions options = GridOptions();
    options.Tab = FTType;
    options.System1 = SystemOne->isChecked();
    options.SortMode = Opt().SortMode;
    // Widths are loaded before the model so BuildColumns applies those of the tab now shown.
    FWidths = LoadGlt2V3Widths(*FDataBase, FData->ID, FTType);
    FModel->Load(*FDataBase, FData->ID, rConfig, options);
    BuildColumns();
}

// Hidden columns keep their positions; a column the user never sized fits
// its caption and its texts.
void TGlt2V2Base::BuildColumns()
{
    // Set so the resizes BuildColumns makes are not saved as user widths by ColumnResized.
    FBuildingColumns = true;
    const QList<TGlt2V3Column> &columns = FModel->Grid().Columns();
    for (int c = 0; c < columns.size(); ++c) {
        cTree->setColumnHidden(c, !columns[c].Shown);
        if (columns[c].Shown)
            cTree->setColumnWidth(c, FWidths.value(c) > 0 ? FWidths.value(c) : FittingWidth(*cTree, c));
    }
    FBuildingColumns = false;
}

void TGlt2V2Base::ColumnResized(int column, int width)
{
    // Nothing is stored while widths are being applied, for a width of 0 (as when a column is
    // hidden), without a meter, or when the width is already the stored one.
    if (FBuildingColumns || width == 0 || !FData || FWidths.value(column) == width)
        return;
    FWidths.insert(column, width);
    SaveGlt2V3Width(*FDataBase, FData->ID, FTType, column, width);
}

void TGlt2V2Base::ChangeGridFont(int step)
{
    // Columns are rebuilt only when the font changed, so fitted widths follow the new size.
    if (StepGridFont(*cTree, step))
        BuildColumns();
}

// Settings were applied: the order of the rows and the growth columns follow.
void TGlt2V2Base::RenameColumns() { LoadGridData(); }

void TGlt2V2Base::DelData(const QDateTime &delDate)
{
    TAbstructCounterForm::DelData(delDate);
    // The base deletes the rows first, so the reload shows what is left.
    LoadGridData();
}
