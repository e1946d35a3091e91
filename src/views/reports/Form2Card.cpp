/*
 * A modal dialog for the subscriber card of a meter's Form 2 report: eight text fields, the chosen
 * template and an hourly switch. Execute resets the dialog, Fill loads the stored card or
 * defaults, the user edits or picks a template, and Next saves the card only if something changed
 * before closing with 1. A user edit or a template pick sets FChanged; filling from code does not.
 */
#include "views/reports/Form2Card.h"

#include "core/LanguageManager.h"
#include "services/reports/SubscriberCards.h"
#include "storage/Hierarchy.h"
#include "storage/MeterLookups.h"
#include "views/DialogLayout.h"
#include "views/reports/SelectReport.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kForm2Family = 1;

// A field's translation key and its default caption; kFields[i] labels Edits[i].
struct TCardField {
    const char *key;
    const char *caption;
};
// In the column order of REPORTSFORM2.
constexpr TCardField kFields[] = {
    {"rfAbonent", "Абонент"},
    {"rfAddress", "Адрес"},
    {"rfPhone", "Телефон"},
    {"rfContractRate", "Договорной расход, м3/ч"},
    {"rfMinRate", "Минимальный расход, м3/ч"},
    {"rfMaxRate", "Максимальный расход, м3/ч"},
    {"rfCircuit1", "Первый контур"},
    {"rfCircuit2", "Второй контур"},
};
// Index of the address among kFields and Edits.
constexpr int kAddress = 1;

} // namespace

TrForm2::TrForm2(TCounterDB &db, PCounterData meter, QWidget *parent)
    : QDialog(parent), FDataBase(&db), FData(std::move(meter)), lReport(new QLabel),
      cbHour(new QCheckBox(Tr("rfHourly", QStringLiteral("Почасовые данные")))), bSelect(new QPushButton(QStringLiteral("..."))),
      bNext(new QPushButton(Tr("rfNext", QStringLiteral("Далее")))),
      bCancel(new QPushButton(Tr("rfCancel", QStringLiteral("Отмена"))))
{
    setWindowTitle(Tr("rfTitle", QStringLiteral("Ввод данных")));
    auto *form = new QFormLayout;
    for (int i = 0; i < int(Edits.size()); ++i) {
        Edits[i] = new QLineEdit;
        Edits[i]->setMinimumWidth(360);
        form->addRow(Tr(kFields[i].key, QString::fromUtf8(kFields[i].caption)), Edits[i]);
        // textEdited fires on user typing only, so Fill's setText leaves FChanged alone.
        connect(Edits[i], &QLineEdit::textEdited, this, [this] { FChanged = true; });
    }
    auto *report = new QHBoxLayout;
    report->addWidget(lReport, 1);
    report->addWidget(bSelect);
    bNext->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(report);
    layout->addWidget(cbHour);
    layout->addLayout(ButtonRow({bNext, bCancel}));

    connect(bSelect, &QPushButton::clicked, this, &TrForm2::SelectTemplate);
    connect(cbHour, &QCheckBox::toggled, this, [this](bool on) { FHour = on; });
    connect(bNext, &QPushButton::clicked, this, &TrForm2::Next);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TrForm2::Execute()
{
    FRetValue = 0;
    FHour = false;
    cbHour->setChecked(false);
    Fill();
    // Cleared after Fill so a change from an earlier showing is not saved again.
    FChanged = false;
    exec();
    return FRetValue;
}

void TrForm2::Fill()
{
    // With no stored card every field is emptied, the address is built from the meter's path
    // joined with ", " and template 1 is used.
    const std::optional<TForm2Card> card = LoadForm2Card(*FDataBase, FData->ID);
    for (int i = 0; i < int(Edits.size()); ++i)
        Edits[i]->setText(card ? card->Fields[i] : QString());
    if (card)
        FReportID = card->ReportId;
    else {
        Edits[kAddress]->setText(CounterPath(*FDataBase, FData->ID).join(QStringLiteral(", ")));
        FReportID = 1;
    }
    ShowReportName();
}

void TrForm2::ShowReportName()
{
    lReport->setText(Tr("rfReport", QStringLiteral("Отчет: ")) + GetReportName(*FDataBase, FReportID));
}

void TrForm2::SelectTemplate()
{
    TSelectReport select(this);
    select.FDataBase = FDataBase;
    select.FData = FData;
    select.FReportType = kForm2Family;
    select.FRetvalue = FReportID;
    // Execute returns the current ID again when the picker is cancelled; FChanged is still set.
    FReportID = select.Execute();
    ShowReportName();
    FChanged = true;
}

void TrForm2::Next()
{
    // An unchanged card is not written; the dialog still answers 1.
    if (FChanged)
        SaveCard();
    FRetValue = 1;
    accept();
}

// The texts are stored as typed; they reach the database as bound values.
void TrForm2::SaveCard()
{
    TForm2Card card;
    for (int i = 0; i < int(Edits.size()); ++i)
        card.Fields[i] = Edits[i]->text();
    card.ReportId = FReportID;
    SaveForm2Card(*FDataBase, FData->ID, card);
}
