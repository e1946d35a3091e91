/*
 * Builds the GLT-2 view and runs its readings. The top area holds the date filter, the table/chart
 * switch and the accumulated-report group; a splitter holds the data pane and the parameter tree.
 * Readings go through FReading: after each stored record, RecordStored takes the configuration
 * block if none is kept yet and reloads descriptions and, for current values, the grid;
 * ReadingEnded saves the block and the reading list. rConfig is the shared state that the scheme
 * line and parameter tree are drawn from; once it is set, SaveConfig leaves it alone. System names
 * typed in the Q edits are saved at each edit, and are shown either as edits or folded into the
 * systems line.
 */
#include "views/glt2/Glt2WorkerForm.h"

#include "core/LanguageManager.h"
#include "core/TableKinds.h"
#include "acquisition/AbstructCounter.h"
#include "storage/BigData.h"
#include "storage/CounterParams.h"
#include "storage/CounterRows.h"
#include "views/DataGrid.h"
#include "views/GridFont.h"
#include "views/glt2/Glt2DataPane.h"
#include "views/glt2/Glt2InfoTree.h"
#include "views/PeriodBox.h"
#include "views/PrintedForms.h"
#include "views/ReadingControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TGLT2WorkerForm::TGLT2WorkerForm(QWidget *parent) : TAbstructCounterForm(parent), FReading(new TReadingControl(this))
{
    FReading->OnEnded = [this](TAbstructCounter &reader) { ReadingEnded(reader); };
    CreateLayout();
    ApplyTexts();
}

TGLT2WorkerForm::~TGLT2WorkerForm() = default;

QWidget *TGLT2WorkerForm::TopArea()
{
    const QDate today = QDate::currentDate();
    // The filter is given the date one month back and the accumulated period (below) the date one
    // week back.
    FFilter = new TPeriodBox(today.addMonths(-1));
    FFilter->OnChanged = [this] { LoadGridData(); };

    RadioGroup1 = new QGroupBox;
    rbTable = new QRadioButton;
    rbChart = new QRadioButton;
    rbTable->setChecked(true);
    // Both radio buttons share one group, so selecting the table turns rbChart off; this one
    // handler therefore covers both directions.
    connect(rbChart, &QRadioButton::toggled, this, [this](bool chart) { FPane->ShowChart(chart); });
    auto *mode = new QVBoxLayout(RadioGroup1);
    mode->addWidget(rbTable);
    mode->addWidget(rbChart);

    FAccum = new TPeriodBox(today.addDays(-7));
    cbSelRep = NewFormList();
    StartReport = new QPushButton;
    FAccum->AddWidget(cbSelRep);
    FAccum->AddWidget(StartReport);
    // The form and the button serve the accumulated period only.
    FAccum->OnChanged = [this] {
        cbSelRep->setEnabled(FAccum->Checked());
        StartReport->setEnabled(FAccum->Checked());
    };
    // Called once so the form list and the button start enabled or disabled to match the box's
    // initial check state.
    FAccum->OnChanged();
    connect(StartReport, &QPushButton::clicked, this, &TGLT2WorkerForm::StartReportClick);

    auto *top = new QWidget;
    auto *layout = new QGridLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFilter, 0, 0);
    layout->addWidget(RadioGroup1, 0, 1);
    layout->addWidget(read, 0, 2, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(FAccum, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    return top;
}

QWidget *TGLT2WorkerForm::InformationStrip()
{
    t1t2 = new QLabel;
    T3T4 = new QLabel;
    V1V2 = new QLabel;
    V3V4 = new QLabel;
    Label3 = new QLabel;
    schemaInfo = new QLabel;
    eSystems = new QCheckBox;
    // Both zoom buttons hand their step, +1 or -1, to ChangeGridFont.
    Image1 = NewZoomButton(+1, [this](int step) { ChangeGridFont(step); });
    Image2 = NewZoomButton(-1, [this](int step) { ChangeGridFont(step); });
    connect(eSystems, &QCheckBox::toggled, this, &TGLT2WorkerForm::eSystemsClick);

    auto *strip = new QWidget;
    auto *grid = new QGridLayout(strip);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(t1t2, 0, 0);
    grid->addWidget(T3T4, 0, 1);
    grid->addWidget(V1V2, 0, 2);
    grid->addWidget(V3V4, 0, 3);
    grid->addWidget(Image1, 0, 4);
    grid->addWidget(Image2, 0, 5);
    grid->addWidget(Label3, 1, 0, 1, 4);
    grid->addWidget(schemaInfo, 2, 0, 1, 4);
    auto *systems = new QHBoxLayout;
    systems->addWidget(eSystems);
    for (int i = 0; i < 5; ++i) {
        auto *caption = new QLabel(QStringLiteral("Q%1").arg(i + 1));
        auto *edit = new QLineEdit;
        FSystemCaptions << caption;
        FSystems << edit;
        systems->addWidget(caption);
        systems->addWidget(edit);
        // i is captured by value, so each edit saves under its own system column, 0 to 4.
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString &text) { SaveSystem(i, text); });
    }
    grid->addLayout(systems, 3, 0, 1, 6);
    return strip;
}

void TGLT2WorkerForm::CreateLayout()
{
    FInfoTree = new QTreeWidget;
    FInfoTree->setColumnCount(1);
    // Long lines scroll rather than end in "…".
    FInfoTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FInfoTree->header()->setStretchLastSection(false);
    auto *split = new QSplitter(Qt::Horizontal);
    // DataArea runs before TopArea. The pane's Period callback reads FFilter, which TopArea
    // creates, so the pane must not load rows before the layout is complete.
    split->addWidget(DataArea());
    split->addWidget(FInfoTree);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({620, 300});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TopArea());
    layout->addWidget(split, 1);
    resize(833, 540);
}

void TGLT2WorkerForm::ApplyTexts()
{
    TAbstructCounterForm::ApplyTexts();
    FFilter->ApplyTexts("cwFilter", QStringLiteral("Выборка по дате"));
    FAccum->ApplyTexts("gbAccum", QStringLiteral("Отчет по накопленным данным за период"));
    RadioGroup1->setTitle(Tr("cwReflection", QStringLiteral("Способ отображения")));
    rbTable->setText(Tr("cwByWay", QStringLiteral("В виде таблицы")));
    rbChart->setText(Tr("cwByChart", QStringLiteral("В виде графиков")));
    ApplyFormTexts(*cbSelRep);
    StartReport->setText(Tr("cwReport", QStringLiteral("Отчет")));
    FPane->ApplyTabTexts();
    eSystems->setText(Tr("cwSystemNames", QStringLiteral("Названия систем")));
    Image1->setToolTip(Tr("cwFontLarger", QStringLiteral("Крупнее шрифт таблицы")));
    Image2->setToolTip(Tr("cwFontSmaller", QStringLiteral("Мельче шрифт таблицы")));
    FInfoTree->setHeaderLabels({Tr("cwDeviceParams", QStringLiteral("Параметры прибора"))});
    // eSystemsClick and GenerateInfoTree rebuild their texts from scratch, so they pick up the new
    // language; RetitleColumns recaptions the grid without reloading rows.
    eSystemsClick();
    GenerateInfoTree();
    FPane->RetitleColumns();
}

void TGLT2WorkerForm::FirstBuildTree()
{
    // ShowFirst loads the descriptions and rows first. LoadConfig must come before ShowScheme and
    // GenerateInfoTree, which read rConfig. LoadSystems must come before eSystemsClick, whose
    // systems line lists the loaded names.
    FPane->ShowFirst(*FFilter);
    LoadConfig();
    LoadSystems();
    ShowScheme();
    eSystemsClick();
    GenerateInfoTree();
}

void TGLT2WorkerForm::ReadData()
{
    // A copy, so the stored hook added for this reading never lands in FHooks, which every reading
    // starts from.
    TReadingHooks hooks = FHooks;
    hooks.stored = [this](int kind) { RecordStored(kind); };
    StartReading(*FReading, std::move(hooks));
}

void TGLT2WorkerForm::StopRead() { StopReading(*FReading); }

bool TGLT2WorkerForm::Reading() const { return FReading->Reading(); }

void TGLT2WorkerForm::RecordStored(int kind)
{
    // While no block is kept, a stored record takes the reader's block at once, so the scheme line
    // can show before the reading ends; SaveConfig itself ignores a block that IsConfigBlock
    // rejects.
    if (!rConfig && FReading->Reader()) {
        SaveConfig(FReading->Reader()->ConfigBlock());
        ShowScheme();
    }
    // Kinds outside tkDays to tkHourErrors count as tkReal, and the grid is reloaded only for that
    // kind.
    kind = kind >= tkDays && kind <= tkHourErrors ? kind : tkReal;
    FPane->LoadFields(kind);
    if (kind == tkReal)
        LoadGridData();
}

void TGLT2WorkerForm::ReadingEnded(TAbstructCounter &reader)
{
    const QByteArray block = reader.ConfigBlock();
    SaveConfig(block);
    // The reading list follows what the device said this time; a reading
    // that ended before its configuration came leaves the list alone.
    if (IsConfigBlock(block)) {
        const TGLT2Config config = Glt2Config(block);
        // The three masks are packed into one number, one per byte: DSAR 3, TSAR 15 and SSAR 0
        // give 3 + 3840 = 3843.
        SaveReadList(*FDataBase, *FData, config.DSAR() + 256 * config.TSAR() + 65536 * config.SSAR());
    }
    StopBlink();
    if (OnDataChanged)
        OnDataChanged();
}

// Keeps the block of the first reading that delivered one; an all-zero block
// (a reading that ended before the configuration came) is not a block.
void TGLT2WorkerForm::SaveConfig(const QByteArray &block)
{
    if (rConfig || !IsConfigBlock(block))
        return;
    rConfig = Glt2Config(block);
    StoreConfigBlock(*FDataBase, *FData, TReaderKind::Glt2, block);
    GenerateInfoTree();
}

void TGLT2WorkerForm::LoadConfig()
{
    const QByteArray bytes = LoadConfigBlock(*FDataBase, *FData, TReaderKind::Glt2);
    // An empty result leaves rConfig as it was, so a block already taken from a reading stays.
    if (!bytes.isEmpty())
        rConfig = Glt2Config(bytes);
}

void TGLT2WorkerForm::ShowScheme()
{
    // Without a block the scheme line is blank.
    schemaInfo->setText(rConfig ? SchemeText(*rConfig) : QString());
}

// These read the label texts, so they return what the last ShowScheme or eSystemsClick put there.
QString TGLT2WorkerForm::SchemeLine() const { return schemaInfo->text(); }

QString TGLT2WorkerForm::SystemsLine() const { return Label3->text(); }

void TGLT2WorkerForm::LoadSystems()
{
    // names.value(i) gives an empty text for a system with no stored name, which clears its edit.
    const QStringList names = LoadSystemNames(*FDataBase, FData->ID);
    for (int i = 0; i < FSystems.size(); ++i)
        FSystems[i]->setText(names.value(i));
}

void TGLT2WorkerForm::SaveSystem(int column, const QString &text)
{
    FSystems[column]->setText(text);
    SaveSystemName(*FDataBase, FData->ID, column, text);
}

void TGLT2WorkerForm::SetSystemsShown(bool shown)
{
    eSystems->setChecked(shown);
}

// The Q edits while the box is ticked; otherwise their texts in the systems
// line, rebuilt from the label's own caption each time.
void TGLT2WorkerForm::eSystemsClick()
{
    const bool shown = eSystems->isChecked();
    for (int i = 0; i < 5; ++i) {
        FSystemCaptions[i]->setVisible(shown);
        FSystems[i]->setVisible(shown);
    }
    QString line = Tr("lblSystem", QStringLiteral("Схема1 / Схема 2"));
    // The emptiness check trims, but the untrimmed text is appended: with the box unticked and
    // only Q2 filled as "Boiler", the line ends in "    Q2(Boiler)".
    if (!shown)
        for (int i = 0; i < 5; ++i)
            if (!FSystems[i]->text().trimmed().isEmpty())
                line += QStringLiteral("    Q%1(%2)").arg(i + 1).arg(FSystems[i]->text());
    Label3->setText(line);
}

// Virtual, so a derived view can supply its own tree lines for the same block.
QList<TInfoNode> TGLT2WorkerForm::InfoNodes(const TGLT2Config &config) const { return Glt2InfoTree(config); }

void TGLT2WorkerForm::GenerateInfoTree()
{
    // Without a block the tree is emptied rather than left with earlier lines.
    if (rConfig)
        ShowInfoTree(*FInfoTree, InfoNodes(*rConfig));
    else
        FInfoTree->clear();
}

void TGLT2WorkerForm::ChangeGridFont(int step)
{
    if (StepGridFont(*Grid(), step))
        FPane->BuildColumns();   // the columns the user never sized fit the new font
}
