/*
 * A panel editing the subscriber card of a ZMV-1 meter, held as a TZmv1Info row. LoadCard fills
 * the widgets under FLoading, and from then on Button1's enabled state serves as the unsaved flag:
 * user edits and date changes enable it, and SaveCard writes Card() only while it is enabled, then
 * disables it. Text and date fields save when editing finishes; the four read-only picker rows
 * change only through OnPickReference and OnPickReport, which save at once. Labels are made in
 * kRows order across the three groups so ApplyTexts can caption them by index.
 */
#include "views/zmv1/Zmv1CardPanel.h"

#include "core/LanguageManager.h"
#include "storage/MeterLookups.h"
#include "views/reports/SelectReport.h"
#include "views/SelectData.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// A translation key with its default text, handed to Tr by Text().
struct TText {
    const char *key;
    const char *text;
};

// The captions of the card's rows, in the order the rows are made.
constexpr TText kRows[] = {
    {"cwCardConsumer", "Потребитель"},
    {"cwCardAddress", "Адрес"},
    {"cwCardServicing", "Обслуживающая организация"},
    {"cwCardSupplier", "Теплоснабжающая организация"},
    {"cwCardContract", "Договор с ТСО"},
    {"cwCardContractDate", "Дата договора с ТСО"},
    {"cwCardSource", "Источник теплоснабжения"},
    {"cwCardReportForm", "Форма отчета"},
    {"cwCardUnitCode", "Код УУТЭ"},
    {"cwCardVerified", "Дата поверки  приборов УУТЭ"},
    {"cwCardTempGraph", "Температурный график"},
    {"cwCardQHeating", "Q отопление Гкал/час"},
    {"cwCardQVentilation", "Q вентиляция Гкал/час"},
    {"cwCardQHotWater", "Q ГВС Гкал/час"},
    {"cwCardGHeating", "G отопление т/сут"},
    {"cwCardGVentilation", "G вентиляция т/сут"},
    {"cwCardGHotWater", "G ГВС т/сут"},
};

// The reference lists of the three pickers, titled as their rows.
struct TReference {
    const char *table;
    const TText &title;
};
// Entry i serves FReferences[i] and FReferenceIds[i]; titles reuse row captions 2, 3 and 6, the
// rows those pickers sit in.
const TReference kReferences[] = {{"OBSLORG", kRows[2]}, {"TEPLOORG", kRows[3]}, {"ISTOCHNIK", kRows[6]}};

// The family of the ZMV-1 cards' report templates (REPORTS.REPORTTYPE).
constexpr int kCardReports = 2;

// Passes the UTF-8 text to Tr as the default for the key.
QString Text(const TText &t) { return Tr(t.key, QString::fromUtf8(t.text)); }

// A load as typed; empty is 0.
double LoadValue(const QLineEdit *edit)
{
    QString text = edit->text().trimmed();
    text.replace(u',', u'.');
    return text.isEmpty() ? 0 : text.toDouble();
}

std::optional<TDatasData> SelectReference(QWidget *parent, TCounterDB &db, const QString &table, const QString &title,
                                          qint64 current)
{
    TSelectData picker(parent);
    picker.FDataBase = &db;
    picker.SetTitle(title);
    picker.FTable = table;
    picker.FRetvalue = current;
    // Nothing is returned when the picker answers 0 or leaves no node data.
    if (picker.Execute() == 0 || !picker.FNodeData)
        return std::nullopt;
    return *picker.FNodeData;
}

} // namespace

TZmv1CardPanel::TZmv1CardPanel(QWidget *parent) : QWidget(parent)
{
    // Default hooks open the real dialogs; with no database bound the reference picker answers
    // nothing.
    OnPickReference = [this](const QString &table, const QString &title, qint64 current) {
        return FDataBase ? SelectReference(this, *FDataBase, table, title, current) : std::nullopt;
    };
    OnPickReport = [this](qint64 current) {
        TSelectReport select(this);
        select.FDataBase = FDataBase;
        select.FReportType = kCardReports;
        select.FRetvalue = current;
        select.FData = FMeter;
        return select.Execute();
    };
    // Starts disabled: nothing is unsaved until a change.
    Button1 = new QPushButton;
    Button1->setEnabled(false);
    connect(Button1, &QPushButton::clicked, this, &TZmv1CardPanel::SaveCard);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ConsumerGroup());
    layout->addWidget(UnitGroup());
    layout->addWidget(LoadGroup());
    layout->addWidget(Button1, 0, Qt::AlignLeft);
    layout->addStretch(1);
    // Called last, once every label of the three groups exists.
    ApplyTexts();
}

QLineEdit *TZmv1CardPanel::Edit()
{
    auto *edit = new QLineEdit;
    // Typing marks the card changed; leaving the field saves it, and SaveCard ignores this when
    // nothing changed.
    connect(edit, &QLineEdit::textEdited, this, &TZmv1CardPanel::Changed);
    connect(edit, &QLineEdit::editingFinished, this, &TZmv1CardPanel::SaveCard);
    return edit;
}

QLineEdit *TZmv1CardPanel::Picked(const std::function<void()> &pick, QList<QPushButton *> &buttons)
{
    // Read-only: the value comes only from the picker button.
    auto *edit = new QLineEdit;
    edit->setReadOnly(true);
    auto *button = new QPushButton(QStringLiteral("..."));
    button->setFixedWidth(30);
    connect(button, &QPushButton::clicked, this, pick);
    // FPickButtons grows in call order, so the three references take 0 to 2 and the report form 3.
    buttons << button;
    return edit;
}

QDateEdit *TZmv1CardPanel::DateEdit()
{
    auto *edit = new QDateEdit(QDate::currentDate());
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // dateChanged also fires on setDate from code, which is why LoadCard raises FLoading.
    connect(edit, &QDateEdit::dateChanged, this, &TZmv1CardPanel::Changed);
    connect(edit, &QDateEdit::editingFinished, this, &TZmv1CardPanel::SaveCard);
    return edit;
}

QGroupBox *TZmv1CardPanel::ConsumerGroup()
{
    Potrebitel = Edit();
    pAddress = Edit();
    dogTSO = Edit();
    dogTSODate = DateEdit();
    for (int i = 0; i < 3; ++i)
        FReferences[std::size_t(i)] = Picked([this, i] { PickReference(i); }, FPickButtons);
    ReportForm = Picked([this] { PickReport(); }, FPickButtons);
    FConsumer = new QGroupBox;
    auto *form = new QFormLayout(FConsumer);
    const auto withButton = [](QLineEdit *edit, QPushButton *button) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(button);
        return row;
    };
    const auto label = [this] {
        FLabels << new QLabel;
        return FLabels.last();
    };
    // Row order here must follow kRows 0 to 7; FLabels grows in the same order.
    form->addRow(label(), Potrebitel);
    form->addRow(label(), pAddress);
    form->addRow(label(), withButton(FReferences[0], FPickButtons[0]));
    form->addRow(label(), withButton(FReferences[1], FPickButtons[1]));
    form->addRow(label(), dogTSO);
    form->addRow(label(), dogTSODate);
    form->addRow(label(), withButton(FReferences[2], FPickButtons[2]));
    form->addRow(label(), withButton(ReportForm, FPickButtons[3]));
    return FConsumer;
}

QGroupBox *TZmv1CardPanel::UnitGroup()
{
    kodUUTE = Edit();
    PoverkaUUTE = DateEdit();
    tGraph = Edit();
    FUnit = new QGroupBox;
    auto *form = new QFormLayout(FUnit);
    for (QWidget *w : std::initializer_list<QWidget *>{kodUUTE, PoverkaUUTE, tGraph}) {
        FLabels << new QLabel;
        form->addRow(FLabels.last(), w);
    }
    return FUnit;
}

QGroupBox *TZmv1CardPanel::LoadGroup()
{
    FLoadBox = new QGroupBox;
    auto *form = new QFormLayout(FLoadBox);
    // One validator for all six loads: optional spaces, digits, and a fractional part after a
    // point or comma, such as "12,5".
    const auto *number = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*\\d*([.,]\\d*)?\\s*")), this);
    for (QLineEdit *&edit : FLoads) {
        edit = Edit();
        edit->setValidator(number);
        // setText does not emit textEdited, so the default 0.0 does not mark the card changed.
        edit->setText(QStringLiteral("0.0"));
        FLabels << new QLabel;
        form->addRow(FLabels.last(), edit);
    }
    return FLoadBox;
}

void TZmv1CardPanel::ApplyTexts()
{
    // Needs FLabels to match kRows one for one: 8 + 3 + 6 labels for 17 captions.
    for (int i = 0; i < FLabels.size(); ++i)
        FLabels[i]->setText(Text(kRows[i]));
    FConsumer->setTitle(Tr("cwCardConsumerGroup", QStringLiteral("Потребитель")));
    FUnit->setTitle(Tr("cwCardUnitGroup", QStringLiteral("УУТЭ")));
    FLoadBox->setTitle(Tr("cwCardLoadGroup", QStringLiteral("Договорные нагрузки")));
    Button1->setText(Tr("cwCardSave", QStringLiteral("Сохранить")));
}

void TZmv1CardPanel::LoadCard(TCounterDB &db, const PCounterData &meter)
{
    // The database and meter are bound even when no card row exists, so later saves go to this
    // meter.
    FDataBase = &db;
    FMeter = meter;
    const std::optional<TZmv1Info> card = LoadZmv1Info(db, meter->ID);
    if (card) {
        // Suppresses Changed while setDate fires dateChanged.
        FLoading = true;
        Potrebitel->setText(card->Consumer);
        pAddress->setText(card->Address);
        tGraph->setText(card->TempGraph);
        kodUUTE->setText(card->UuteCode);
        dogTSO->setText(card->TsoContract);
        for (std::size_t i = 0; i < FLoads.size(); ++i)
            FLoads[i]->setText(QString::number(card->Loads[i], 'g', 15));
        FReferenceIds = {card->ObslOrg, card->TeploOrg, card->Istochnik};
        const QString names[] = {card->ObslOrgName, card->TeploOrgName, card->IstochnikName};
        for (std::size_t i = 0; i < 3; ++i)
            FReferences[i]->setText(names[i]);
        FReportId = card->Report;
        ReportForm->setText(card->ReportName);
        // An invalid stored date leaves the editor's current date in place.
        if (card->TsoDate.isValid())
            dogTSODate->setDate(card->TsoDate);
        if (card->UuteDate.isValid())
            PoverkaUUTE->setDate(card->UuteDate);
        FLoading = false;
    }
    // What was just loaded counts as saved.
    Button1->setEnabled(false);
}

void TZmv1CardPanel::Changed()
{
    // Changes made while loading do not count as edits.
    if (!FLoading)
        Button1->setEnabled(true);
}

TZmv1Info TZmv1CardPanel::Card() const
{
    TZmv1Info card;
    card.Consumer = Potrebitel->text();
    card.Address = pAddress->text();
    card.TempGraph = tGraph->text();
    card.UuteCode = kodUUTE->text();
    card.TsoContract = dogTSO->text();
    card.UuteDate = PoverkaUUTE->date();
    card.TsoDate = dogTSODate->date();
    for (std::size_t i = 0; i < FLoads.size(); ++i)
        card.Loads[i] = LoadValue(FLoads[i]);
    card.ObslOrg = FReferenceIds[0];
    card.TeploOrg = FReferenceIds[1];
    card.Istochnik = FReferenceIds[2];
    card.Report = FReportId;
    return card;
}

void TZmv1CardPanel::SaveCard()
{
    // A disabled Button1 means nothing unsaved; without a database there is nowhere to write.
    if (!Button1->isEnabled() || !FDataBase)
        return;
    SaveZmv1Info(*FDataBase, FMeter->ID, Card());
    Button1->setEnabled(false);
}

void TZmv1CardPanel::PickReference(int which)
{
    const TReference &list = kReferences[which];
    const std::optional<TDatasData> chosen =
        OnPickReference(QLatin1String(list.table), Text(list.title), FReferenceIds[std::size_t(which)]);
    // Cancelling keeps the organisation the card names.
    if (!chosen || chosen->ID == 0)
        return;
    FReferenceIds[std::size_t(which)] = chosen->ID;
    FReferences[std::size_t(which)]->setText(chosen->Name);
    // Enabled first so SaveCard's guard lets the write through.
    Button1->setEnabled(true);
    SaveCard();
}

void TZmv1CardPanel::PickReport()
{
    if (!FDataBase)
        return;
    const qint64 chosen = OnPickReport(FReportId);
    // Cancelling returns the current ID, so it ends here, as does picking the same form.
    if (chosen == FReportId)
        return;
    FReportId = chosen;
    // The shown name is looked up again from the database by ID.
    ReportForm->setText(GetReportName(*FDataBase, chosen));
    Button1->setEnabled(true);
    SaveCard();
}
