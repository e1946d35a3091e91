#include "views/zmv1v2/Zmv1v2WorkerForm.h"

#include "core/LanguageManager.h"
#include "views/PeriodBox.h"
#include "views/zmv1/Zmv1CardPanel.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

TZMV1v2WorkerForm::TZMV1v2WorkerForm(QWidget *parent) : TGlt2V2Base(parent), FCard(new TZmv1CardPanel)
{
    FFilter = new TPeriodBox(QDate::currentDate().addMonths(-1));
    FFilter->OnChanged = [this] { LoadGridData(); };
    cbHourly = new QCheckBox;
    StartReport = new QPushButton;
    // The card's report, in the form the card names, over the period as it is.
    connect(StartReport, &QPushButton::clicked, this, [this] {
        RunReport(kZmv1CardReport, FFilter->From(), FFilter->To(), cbHourly->isChecked(), SchemeName(1),
                  SchemeName(2));
    });
    FFilter->AddWidget(cbHourly);
    FFilter->AddWidget(StartReport);
    AddTopWidget(FFilter);
    FCard->hide();
    FDataLayout->addWidget(FCard, 1);
    {
        const QSignalBlocker quiet(Tabs());
        Tabs()->insertTab(0, QString());   // the data tab stays the current one
    }
    ApplyTexts();
}

void TZMV1v2WorkerForm::FirstBuildTree()
{
    TGlt2V2Base::FirstBuildTree();
    if (!FFilter->Checked())
        FFilter->SetChecked(true);   // reloads the grid
    FCard->LoadCard(*FDataBase, FData);
}

void TZMV1v2WorkerForm::ApplyTexts()
{
    TGlt2V2Base::ApplyTexts();
    FFilter->ApplyTexts("cwFilter", QStringLiteral("Выборка по дате"));
    cbHourly->setText(Tr("cwHourlyData", QStringLiteral("Почасовые данные")));
    StartReport->setText(Tr("cwReport", QStringLiteral("Отчет")));
    if (Tabs()->count() > 6)
        Tabs()->setTabText(0, Tr("cwTAB0", QStringLiteral("Информация о приборе")));
    FCard->ApplyTexts();
}

void TZMV1v2WorkerForm::TabChanged(int index)
{
    FCard->setVisible(index == 0);
    ShowGrid(index != 0);
    if (index > 0)
        TGlt2V2Base::TabChanged(index - 1);
}

TGlt2V3GridOptions TZMV1v2WorkerForm::GridOptions() const
{
    TGlt2V3GridOptions options;
    options.Plain = true;
    if (FFilter->Checked())
        options.Days = std::pair{FFilter->From(), FFilter->To()};
    return options;
}

std::pair<QDate, QDate> TZMV1v2WorkerForm::PagePeriod() const { return {FFilter->From(), FFilter->To()}; }
