/*
 * Shows a GLT-2K heat meter: a period box with the report button, a table/chart switch and a data
 * pane over the GLT-2 family tables, with reading driven through a TReadingControl. During a
 * reading each stored record reloads the pane's fields of its kind, and a current-values record
 * also reloads the grid; the end of the reading stops the blink and notifies the owner. The report
 * button rebuilds its request from the configuration block stored in the database on every click,
 * and the period box's switch decides whether that button is usable.
 */
#include "views/glt2k/Glt2KWorkerForm.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/ReadingActive.h"
#include "core/TableKinds.h"
#include "acquisition/AbstructCounter.h"
#include "services/glt2/Glt2CellText.h"
#include "services/reports/Reports.h"
#include "storage/BigData.h"
#include "views/glt2/Glt2DataPane.h"
#include "views/PeriodBox.h"
#include "views/ReadingControl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kTables = tkHours;   // current values, daily and hourly archives

// The execution names of the two systems by the block's Modif1 (offset 8)
// and Modif2 (offset 10); "-" without a block, "?" for a code it does not name.
QString ExecutionName(const QByteArray &block, int offset, const QStringList &names)
{
    // A block too short to hold the byte at the offset gives "-"; for example, an 8-byte block has
    // no Modif1 byte at offset 8.
    if (block.size() <= offset)
        return QStringLiteral("-");
    // The byte is read unsigned so codes 128..255 stay positive indexes, and QStringList::value
    // gives "?" past the list's end, e.g. code 9 against the eight Modif1 names.
    return names.value(std::uint8_t(block[offset]), QStringLiteral("?"));
}

} // namespace

TGLT2KWorkerForm::TGLT2KWorkerForm(QWidget *parent) : TAbstructCounterForm(parent), FReading(new TReadingControl(this))
{
    FReading->OnEnded = [this](TAbstructCounter &reader) { ReadingEnded(reader); };
    FPane = new TGlt2DataPane(*this, kTables, kGlt2KStyle, kGlt2KNumbering);
    // The lambda reads FFilter only when the pane calls it; FFilter is created in TopArea just
    // below, so the pane must not ask for the period before the layout is built.
    FPane->Period = [this] { return FFilter->Period(); };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TopArea());
    layout->addWidget(FPane, 1);
    resize(833, 540);
    // Runs last because it sets texts on the filter, radio buttons, report button and pane, all
    // created above.
    ApplyTexts();
}

TGLT2KWorkerForm::~TGLT2KWorkerForm() = default;

QWidget *TGLT2KWorkerForm::TopArea()
{
    FFilter = new TPeriodBox(QDate::currentDate().addMonths(-1));
    // The report uses the filter's period, so the button is usable only while the period switch is
    // on; every change of the box also reloads the grid.
    FFilter->OnChanged = [this] {
        StartReport->setEnabled(FFilter->Checked());
        LoadGridData();
    };
    StartReport = new QPushButton;
    // Disabled until the filter's first change reports the switch as on.
    StartReport->setEnabled(false);
    connect(StartReport, &QPushButton::clicked, this, &TGLT2KWorkerForm::StartReportClick);
    FFilter->AddWidget(StartReport);

    RadioGroup1 = new QGroupBox;
    rbTable = new QRadioButton;
    rbChart = new QRadioButton;
    rbTable->setChecked(true);
    connect(rbChart, &QRadioButton::toggled, this, [this](bool chart) { FPane->ShowChart(chart); });
    auto *mode = new QVBoxLayout(RadioGroup1);
    mode->addWidget(rbTable);
    mode->addWidget(rbChart);

    auto *top = new QWidget;
    auto *layout = new QGridLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFilter, 0, 0);
    layout->addWidget(RadioGroup1, 0, 1);
    layout->addWidget(read, 0, 2, Qt::AlignTop | Qt::AlignRight);
    layout->setColumnStretch(0, 1);
    return top;
}

void TGLT2KWorkerForm::ApplyTexts()
{
    TAbstructCounterForm::ApplyTexts();
    FFilter->ApplyTexts("cwFilter", QStringLiteral("Выборка по дате"));
    RadioGroup1->setTitle(Tr("cwReflection", QStringLiteral("Способ отображения")));
    rbTable->setText(Tr("cwByWay", QStringLiteral("В виде таблицы")));
    rbChart->setText(Tr("cwByChart", QStringLiteral("В виде графиков")));
    StartReport->setText(Tr("cwReport", QStringLiteral("Отчет")));
    // Tab captions and column titles are language texts, so they are redone with every language
    // change.
    FPane->ApplyTabTexts();
    FPane->RetitleColumns();
}

void TGLT2KWorkerForm::FirstBuildTree()
{
    FPane->ShowFirst(*FFilter);
}

void TGLT2KWorkerForm::ReadData()
{
    if (!FData || !FDataBase)
        return;
    // A second reading is refused, with a log line, rather than queued.
    if (ReadingActive) {
        Log().Add(Tr("cwReadOther", QStringLiteral("Идет чтение другого счетчика.")));
        return;
    }
    // Cleared so the blink at the end reflects only this reading's errors.
    FError = false;
    TReadingHooks hooks;
    hooks.stored = [this](int kind) { RecordStored(kind); };
    StartReading(*FReading, std::move(hooks));
}

void TGLT2KWorkerForm::StopRead()
{
    StopReading(*FReading);
}

bool TGLT2KWorkerForm::Reading() const { return FReading->Reading(); }

void TGLT2KWorkerForm::RecordStored(int kind)
{
    // Any kind other than daily or hourly is treated as current values; only current values reload
    // the grid at once, while archives only refresh their fields.
    kind = kind == tkDays || kind == tkHours ? kind : tkReal;
    FPane->LoadFields(kind);
    if (kind == tkReal)
        LoadGridData();
}

void TGLT2KWorkerForm::ReadingEnded(TAbstructCounter &reader)
{
    // The blink ends as failed when either the form or the reader recorded an error.
    StopBlink(FError || reader.FError);
    if (OnDataChanged)
        OnDataChanged();
}

// The heat statement of the filter's period, in the preview.
void TGLT2KWorkerForm::StartReportClick()
{
    if (!FData || !FDataBase)
        return;
    // Loaded fresh each click so the scheme names follow the last stored configuration.
    const QByteArray block = LoadConfigBlock(*FDataBase, *FData, TReaderKind::Glt2K);
    TReportRequest request;
    request.Meter = FData;
    request.DataBase = FDataBase;
    request.PeriodValid = FFilter->Checked();
    request.Scheme1 = ExecutionName(block, 8, {"U0", "U1", "U2", "A1", "A2", "A3", "A4", "A5"});
    request.Scheme2 = ExecutionName(block, 10, {"U0", "U1", "U2", "A1", "A6"});
    request.From = FFilter->From();
    request.To = FFilter->To();
    request.Mode = rmPreview;
    QString title, error;
    // A warning appears only when the build fails and gives a message; a failure with an empty
    // error shows nothing.
    if (!Reports().BuildGlt2KReport(request, title, &error) && !error.isEmpty())
        QMessageBox::warning(this, Tr("cwReport", QStringLiteral("Отчет")), error);
}

// These members forward to the data pane, which owns the grid, its model, the field lists and the
// stored column visibility.
void TGLT2KWorkerForm::SetTable(int kind) { FPane->SetTable(kind); }
void TGLT2KWorkerForm::LoadGridData() { FPane->LoadGridData(); }
void TGLT2KWorkerForm::SaveVisibility() { FPane->SaveVisibility(); }
TFieldInfoCollection &TGLT2KWorkerForm::Fields(int kind) { return FPane->Fields(kind); }
TGlt2GridModel *TGLT2KWorkerForm::Model() const { return FPane->Model(); }
QTableView *TGLT2KWorkerForm::Grid() const { return FPane->Grid(); }

// Units and decimals may have changed.
void TGLT2KWorkerForm::RenameColumns()
{
    LoadGridData();
}

void TGLT2KWorkerForm::DelData(const QDateTime &delDate)
{
    TAbstructCounterForm::DelData(delDate);
    // The base deletes first, so the reload no longer shows the removed rows.
    LoadGridData();
}
