/*
 * Builds and drives the RDX-14 view. The top row holds the face buttons, the date filter and the
 * read button. The data area holds the kind tabs, zoom buttons, grid and chart, and the settings
 * page sits in a scroll area. FConfigData holds the settings as stored for the meter and
 * FWorkConfig the copy the page edits, and LoadSettings resets both from the database. Start
 * passes copies of both, the task code and the table kind to the reader through TReadingControl
 * hooks, and ReadingEnded reloads settings, page and grid when the reader finishes.
 */
#include "views/rdx14/Rdx14Form.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/TableKinds.h"
#include "protocols/rdx14/Rdx14.h"
#include "services/FieldsInfo.h"
#include "services/rdx14/Rdx14Rows.h"
#include "services/rdx14/Rdx14Store.h"
#include "views/CbVisibles.h"
#include "views/DataGrid.h"
#include "views/GridFont.h"
#include "views/PeriodBox.h"
#include "views/ReadingControl.h"
#include "views/SetPass.h"
#include "views/rdx14/Rdx14GridModel.h"
#include "views/rdx14/Rdx14SettingsPage.h"

#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// These values are written to the reader's wConfData in Start.
enum TTask : std::uint8_t { tsData = 0, tsWrite = 1, tsSettings = 2 };
// Face numbers follow the order in which TopArea creates the radio buttons, which receive 0, 1 and
// 2 in turn.
enum TFace { fcTable = 0, fcChart = 1, fcSettings = 2 };

} // namespace

Trdx14Form::Trdx14Form(QWidget *parent) : TAbstructCounterForm(parent), FReading(new TReadingControl(this))
{
    FReading->OnEnded = [this](TAbstructCounter &reader) { ReadingEnded(reader); };
    pgConf = new TRdx14SettingsPage(FWorkConfig, this);
    // Without a database, the page's password request is refused.
    pgConf->AskPassword = [this] { return FDataBase && AskAdminPassword(*FDataBase, this); };
    auto *settings = new QScrollArea;
    settings->setWidget(pgConf);
    settings->setWidgetResizable(true);
    FDataArea = DataArea();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TopArea());
    layout->addWidget(FDataArea, 1);
    layout->addWidget(settings, 1);
    // The settings scroll area is visible only while the settings button is checked.
    connect(rbConf, &QRadioButton::toggled, settings, &QWidget::setVisible);
    resize(833, 640);
    ApplyTexts();
    // The view starts on the settings face: the toggle shows the settings area, and ShowFace hides
    // the data area and filter.
    rbConf->setChecked(true);
    ShowFace(fcSettings);
}

Trdx14Form::~Trdx14Form() = default;

QWidget *Trdx14Form::TopArea()
{
    // The filter's default period starts one month before today.
    GroupBox1 = new TPeriodBox(QDate::currentDate().addMonths(-1));
    GroupBox1->OnChanged = [this] { LoadGridData(); };
    auto *faces = new QGroupBox;
    auto *row = new QHBoxLayout(faces);
    rbTable = new QRadioButton;
    rbChart = new QRadioButton;
    rbConf = new QRadioButton;
    int face = fcTable;
    for (QRadioButton *button : {rbTable, rbChart, rbConf}) {
        row->addWidget(button);
        // Each lambda captures its own face number: rbTable 0, rbChart 1, rbConf 2. Only the
        // button switched on acts, so one exclusive switch calls ShowFace once.
        connect(button, &QRadioButton::toggled, this, [this, face](bool on) {
            if (on)
                ShowFace(face);
        });
        ++face;
    }
    auto *top = new QWidget;
    auto *layout = new QGridLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(faces, 0, 0);
    layout->addWidget(GroupBox1, 0, 1);
    layout->addWidget(read, 0, 2, Qt::AlignTop | Qt::AlignRight);
    layout->setColumnStretch(1, 1);
    return top;
}

QWidget *Trdx14Form::DataArea()
{
    tsDataChange = new QTabBar;
    // One tab is added per kind; ApplyTexts sets the captions.
    for (int kind = tkReal; kind <= tkHours; ++kind)
        tsDataChange->addTab(QString());
    connect(tsDataChange, &QTabBar::currentChanged, this, [this](int index) {
        // The tab index plus one is the kind, the same numbering FFields[kind - 1] uses.
        SetTable(index + 1);
        LoadGridData();
    });
    Image1 = NewZoomButton(+1, [this](int step) { StepGridFont(*cTree, step); });
    Image2 = NewZoomButton(-1, [this](int step) { StepGridFont(*cTree, step); });

    FModel = new TRdx14GridModel(this);
    cTree = NewDataGrid(FModel);
    connect(cTree->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Widths the user drags are saved per kind and column. Zero widths and unchanged widths
        // are not saved, and LoadGridData blocks this signal while it sets widths itself.
        if (column < FModel->Columns().size() && width > 0 && !FModel->Columns().isEmpty()) {
            TFieldInfo &f = FFields[FTType - 1].Items(column);
            if (f.FWidth != width) {
                f.FWidth = width;
                SaveFieldWidth(*FDataBase, FData->ID, FTType, f);
            }
        }
    });
    // A click on any header opens the column-visibility dialog.
    connect(cTree->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] { ChangeVisibility(); });
    chTree = new QChartView;
    chTree->setRenderHint(QPainter::Antialiasing);

    auto *area = new QWidget;
    auto *layout = new QGridLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tsDataChange, 0, 0);
    layout->addWidget(Image1, 0, 1);
    layout->addWidget(Image2, 0, 2);
    layout->addWidget(cTree, 1, 0, 1, 3);
    layout->addWidget(chTree, 2, 0, 1, 3);
    layout->setColumnStretch(0, 1);
    return area;
}

void Trdx14Form::ApplyTexts()
{
    TAbstructCounterForm::ApplyTexts();
    GroupBox1->ApplyTexts("cwFilter", QStringLiteral(" Выборка по дате "));
    rbTable->setText(Tr("rbTable", QStringLiteral("Таблица")));
    rbChart->setText(Tr("rbChart", QStringLiteral("График")));
    rbConf->setText(Tr("rbConf", QStringLiteral("Конфигурация")));
    tsDataChange->setTabText(0, Tr("cwTAB1", QStringLiteral("Текущие данные")));
    tsDataChange->setTabText(1, Tr("cwTAB2", QStringLiteral("Дневные данные")));
    tsDataChange->setTabText(2, Tr("cwTAB3", QStringLiteral("Почасовые данные")));
    Image1->setToolTip(Tr("cwFontLarger", QStringLiteral("Крупнее шрифт таблицы")));
    Image2->setToolTip(Tr("cwFontSmaller", QStringLiteral("Мельче шрифт таблицы")));
    pgConf->ApplyTexts();
}

void Trdx14Form::ShowFace(int face)
{
    // The settings face hides the data area and the filter; the table and the chart each show only
    // on their own face.
    FDataArea->setVisible(face != fcSettings);
    GroupBox1->setVisible(face != fcSettings);
    cTree->setVisible(face == fcTable);
    chTree->setVisible(face == fcChart);
}

void Trdx14Form::FirstBuildTree()
{
    if (!FData || !FDataBase)
        return;
    // Descriptions of all three kinds are loaded at once, before the first table is chosen.
    for (int kind = tkReal; kind <= tkHours; ++kind)
        LoadStoredFieldsInfo(*FDataBase, FData->ID, kind, FFields[kind - 1]);
    SetTable(tkReal);
    // With the filter already on, the grid is loaded here; otherwise the filter is switched on
    // instead.
    if (GroupBox1->Checked())
        LoadGridData();
    else
        GroupBox1->SetChecked(true);
    LoadSettings();
    pgConf->ShowStoredSettings();
}

// A block that is missing or not 272 bytes long is no settings: the page
// shows both circuits off until the settings are read from the controller.
void Trdx14Form::LoadSettings()
{
    // Cleared first, so nothing of earlier settings remains when no block is loaded.
    FConfigData = {};
    LoadRdx14Settings(*FDataBase, *FData, FConfigData);
    // The working copy starts equal to the stored settings, discarding any edits made on the page.
    FWorkConfig = FConfigData;
}

void Trdx14Form::SetTable(int kind)
{
    // Out-of-range kinds fall back to tkReal, so SetTable(7) shows current data.
    FTType = quint16(kind >= tkReal && kind <= tkHours ? kind : tkReal);
}

void Trdx14Form::ReadData()
{
    // On the settings face only the settings are read; otherwise the data task runs.
    Start(rbConf->isChecked() ? tsSettings : tsData);
}

void Trdx14Form::WriteConfig()
{
    Start(tsWrite);
}

void Trdx14Form::Start(int task)
{
    if (!FData || !FDataBase)
        return;
    TReadingHooks hooks;
    // During a reading, only a stored batch of current data reloads the grid; archive kinds show
    // once ReadingEnded reloads it.
    hooks.stored = [this](int kind) {
        if (kind == tkReal)
            LoadGridData();
    };
    // The reader gets copies: the page may go on editing while it runs.
    hooks.prepare = [this, task](TAbstructCounter &reader) {
        // A reader of any other type makes this dynamic_cast throw std::bad_cast.
        auto &rdx = dynamic_cast<TRDX14 &>(reader);
        rdx.wConfData = std::uint8_t(task);
        rdx.FConfigData = FConfigData;
        rdx.FWorkConfig = FWorkConfig;
        rdx.FTType = FTType;
    };
    // A start refused by TReadingControl leaves the picture and the blinking unchanged.
    if (!FReading->Start(FData, *FDataBase, std::move(hooks)))
        return;
    ShowPicture(pOn);
    StartBlink(task == tsWrite ? 3 : 2);
}

void Trdx14Form::StopRead()
{
    FReading->Stop();
    Log().Add(Tr("cwStopRead", QStringLiteral("Чтение остановлено принудительно.")));
}

bool Trdx14Form::Reading() const { return FReading->Reading(); }

void Trdx14Form::ReadingEnded(TAbstructCounter &reader)
{
    StopBlink(reader.FError);
    // The page is built anew from what is kept for the meter: the settings
    // as the controller last answered with them, which also name the columns.
    LoadSettings();
    pgConf->ShowStoredSettings();
    LoadGridData();
    if (OnDataChanged)
        OnDataChanged();
}

void Trdx14Form::ChangeVisibility()
{
    TFieldInfoCollection &fields = FFields[FTType - 1];
    // There is nothing to choose when the shown kind has no descriptions.
    if (!FData || fields.Count() == 0)
        return;
    TcbVisibles dialog(this);
    dialog.FTType = FTType;
    // Captions are built from FWorkConfig, as in the grid's headers, so the dialog names columns
    // the same way.
    dialog.CaptionOf = [this](const TFieldInfo &f) { return Rdx14ColumnCaption(f.fType, f.FRazr, FWorkConfig); };
    dialog.Execute(fields);
    // Every field's visibility is saved after the dialog, changed or not.
    for (const TFieldInfo &f : fields)
        SaveFieldVisible(*FDataBase, FData->ID, FTType, f);
    LoadGridData();
}

void Trdx14Form::DelData(const QDateTime &delDate)
{
    TAbstructCounterForm::DelData(delDate);
    LoadGridData();
}
