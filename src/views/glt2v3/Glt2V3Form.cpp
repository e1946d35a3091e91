#include "views/glt2v3/Glt2V3Form.h"

#include "core/LanguageManager.h"
#include "core/Settings.h"
#include "views/KanalInfo.h"
#include "views/PeriodBox.h"
#include "views/PrintedForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

TGLT2V3::TGLT2V3(QWidget *parent) : TGlt2V2Base(parent)
{
    const QDate today = QDate::currentDate();
    FFilter = new TPeriodBox(today.addMonths(-1));
    // The grid always shows a period: the box has no switch.
    FFilter->SetChecked(true);
    FFilter->Check()->hide();
    connect(FFilter->FromPicker(), &QDateTimeEdit::dateChanged, this,
            [this](const QDate &from) { FFilter->ToPicker()->setDate(from.addMonths(1)); });
    FFilter->OnChanged = [this] { LoadGridData(); };
    cbSelRep = NewFormList();
    StartReport = new QPushButton;
    FFilter->AddWidget(cbSelRep);
    FFilter->AddWidget(StartReport);
    // The printed forms plug into the list and the buttons, which stay
    // disabled until they do.
    cbSelRep->setEnabled(false);
    StartReport->setEnabled(false);
    AddTopWidget(FFilter);
    AddTopWidget(WaterGroup());
    EnableWaterReports();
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
    connect(narItog, &QCheckBox::toggled, this, &TGLT2V3::NarItogClick);
    connect(kanals, &QPushButton::clicked, this, [this] {
        if (FData && FDataBase)
            TkanalInfo(this).Execute(*FDataBase, FData->ID);
    });
    for (QPushButton *button : {byDayReport, byMonthReport, byYearReport})
        button->setEnabled(false);   // until the printed reports plug in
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
    options.Cumulative = FWater->isEnabled() && narItog->isChecked();
    return options;
}

std::pair<QDate, QDate> TGLT2V3::PagePeriod() const { return {FFilter->From(), FFilter->To()}; }
