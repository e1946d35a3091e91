/*
 * Shows a GLT-2 v2: its grid always covers the period box's days, and the "to" date follows each
 * new "from" by a month. Next to the period are the printed-form list and its report button, and a
 * water-meter group with a date, day/month/year report buttons, a cumulative switch and the
 * channel dialog. The water-meter group is usable only when the RealCalc setting is on, and
 * GridOptions asks for cumulative figures only while that group is enabled and the switch is
 * checked. The constructor ends with ApplyTexts, which gives the view its first grid load now that
 * GridOptions resolves to this class.
 */
#include "views/glt2v3/Glt2V3Form.h"

#include "core/LanguageManager.h"
#include "core/Settings.h"
#include "views/KanalInfo.h"
#include "views/PeriodBox.h"
#include "services/glt2v3/Glt2V3Units.h"
#include "views/PrintedForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

namespace {

// The report kinds of the water-meter reports.
constexpr int kWaterDay = 4, kWaterMonth = 5, kWaterYear = 6;

} // namespace

TGLT2V3::TGLT2V3(QWidget *parent) : TGlt2V2Base(parent)
{
    const QDate today = QDate::currentDate();
    FFilter = new TPeriodBox(today.addMonths(-1));
    // The grid always shows a period: the box has no switch.
    FFilter->SetChecked(true);
    FFilter->Check()->hide();
    // Choosing a "from" date sets "to" one month later, e.g. from the 15th of one month to the
    // 15th of the next; "to" can still be changed afterwards.
    connect(FFilter->FromPicker(), &QDateTimeEdit::dateChanged, this,
            [this](const QDate &from) { FFilter->ToPicker()->setDate(from.addMonths(1)); });
    FFilter->OnChanged = [this] { LoadGridData(); };
    cbSelRep = NewFormList();
    StartReport = new QPushButton;
    FFilter->AddWidget(cbSelRep);
    FFilter->AddWidget(StartReport);
    connect(StartReport, &QPushButton::clicked, this, &TGLT2V3::StartReportClick);
    // The period box goes in first and the water group after it, both left of the read button.
    AddTopWidget(FFilter);
    AddTopWidget(WaterGroup());
    // Enabled from the setting before the first load, because GridOptions reads the group's
    // enabled state.
    EnableWaterReports();
    // The first grid load happens here, through the base's ApplyTexts, once every control read by
    // GridOptions exists.
    ApplyTexts();
}

QWidget *TGLT2V3::WaterGroup()
{
    FWater = new QGroupBox;
    curDate = new QDateEdit(QDate::currentDate());
    curDate->setCalendarPopup(true);
    curDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    byDayReport = new QPushButton;
    byMonthReport = new QPushButton;
    byYearReport = new QPushButton;
    kanals = new QPushButton(QStringLiteral("..."));
    kanals->setFixedWidth(30);
    narItog = new QCheckBox;
    // The cumulative choice is stored in the settings and reloads the grid.
    connect(narItog, &QCheckBox::toggled, this, &TGLT2V3::NarItogClick);
    connect(kanals, &QPushButton::clicked, this, [this] {
        // The channel dialog opens only for a view with a meter and a database.
        if (FData && FDataBase)
            TkanalInfo(this).Execute(*FDataBase, FData->ID);
    });
    connect(byDayReport, &QPushButton::clicked, this, &TGLT2V3::DayReportClick);
    connect(byMonthReport, &QPushButton::clicked, this, &TGLT2V3::MonthReportClick);
    connect(byYearReport, &QPushButton::clicked, this, &TGLT2V3::YearReportClick);
    auto *grid = new QGridLayout(FWater);
    grid->addWidget(curDate, 0, 0);
    grid->addWidget(byDayReport, 0, 1);
    grid->addWidget(byMonthReport, 0, 2);
    grid->addWidget(byYearReport, 0, 3);
    grid->addWidget(narItog, 1, 0, 1, 3);
    grid->addWidget(kanals, 1, 3);
    return FWater;
}

void TGLT2V3::ApplyTexts()
{
    TGlt2V2Base::ApplyTexts();
    FFilter->ApplyTexts("cwFilter", QStringLiteral("Выборка по дате"));
    ApplyFormTexts(*cbSelRep);
    StartReport->setText(Tr("cwReport", QStringLiteral("Отчет")));
    FWater->setTitle(Tr("cwWaterReports", QStringLiteral("Отчеты по водомерам")));
    byDayReport->setText(Tr("cwDayReport", QStringLiteral("День")));
    byMonthReport->setText(Tr("cwMonthReport", QStringLiteral("Месяц")));
    byYearReport->setText(Tr("cwYearReport", QStringLiteral("Год")));
    narItog->setText(Tr("cwNarItog", QStringLiteral("Нарастающим итогом")));
}

void TGLT2V3::RenameColumns()
{
    // Done before the base reloads the grid, since the settings may have turned RealCalc on or off
    // and GridOptions reads the group's state.
    EnableWaterReports();
    TGlt2V2Base::RenameColumns();
}

void TGLT2V3::EnableWaterReports()
{
    FWater->setEnabled(Opt().RealCalc);
}

void TGLT2V3::NarItogClick(bool checked)
{
    TOpt opt = Opt();
    opt.NarItog = checked;
    SetOpt(opt);
    LoadGridData();
}

TGlt2V3GridOptions TGLT2V3::GridOptions() const
{
    TGlt2V3GridOptions options;
    options.Days = std::pair{FFilter->From(), FFilter->To()};
    options.RealCalc = Opt().RealCalc;
    // A checked switch in a disabled group still gives plain, non-cumulative figures.
    options.Cumulative = FWater->isEnabled() && narItog->isChecked();
    return options;
}

std::pair<QDate, QDate> TGLT2V3::PagePeriod() const { return {FFilter->From(), FFilter->To()}; }

// The printed form over the grid's period, from the day before its first:
// the growth of the first day starts at the row of the day before.
void TGLT2V3::StartReportClick()
{
    // For a grid covering the 1st to the 31st, the report starts on the last day of the month
    // before.
    RunReport(cbSelRep->currentIndex(), FFilter->From().addDays(-1), FFilter->To(), false, SchemeName(1),
              SchemeName(2));
}

std::pair<QString, QString> TGLT2V3::SystemTexts() const
{
    if (!Config())
        return {QStringLiteral("-"), QStringLiteral("-")};
    return {System1Text(*Config()), System2Text(*Config())};
}

void TGLT2V3::DayReportClick()
{
    const auto [system1, system2] = SystemTexts();
    // One day, given as both bounds, with hourly rows.
    RunReport(kWaterDay, curDate->date(), curDate->date(), true, system1, system2);
}

// The month of the date; it ends where the archive closes it: the first of
// the next month, or its own last day when the archive rows count to the
// end of their day.
void TGLT2V3::MonthReportClick()
{
    const auto [system1, system2] = SystemTexts();
    // For any day in April, first is April 1; with RealCalc the end is April 30, otherwise May 1.
    const QDate first(curDate->date().year(), curDate->date().month(), 1);
    const QDate end = Opt().RealCalc ? first.addMonths(1).addDays(-1) : first.addMonths(1);
    RunReport(kWaterMonth, first, end, false, system1, system2);
}

void TGLT2V3::YearReportClick()
{
    const auto [system1, system2] = SystemTexts();
    // The chosen day goes as both bounds; the report kind makes it a year report.
    RunReport(kWaterYear, curDate->date(), curDate->date(), true, system1, system2);
}
