#include "views/PeriodBox.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/ProgramLocale.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QDateTimeEdit *DatePicker(const QDate &value)
{
    auto *picker = new QDateTimeEdit(value.startOfDay());
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 36);
    picker->setEnabled(false);
    return picker;
}

} // namespace

TPeriodBox::TPeriodBox(const QDate &from, QWidget *parent)
    : QGroupBox(parent), FCheck(new QCheckBox), FFromLabel(new QLabel), FToLabel(new QLabel),
      FFrom(DatePicker(from)), FTo(DatePicker(QDate::currentDate())),
      FRow(new QHBoxLayout(this))
{
    for (QWidget *w : std::initializer_list<QWidget *>{FCheck, FFromLabel, FFrom, FToLabel, FTo})
        FRow->addWidget(w);
    connect(FCheck, &QCheckBox::toggled, this, [this](bool on) {
        FFrom->setEnabled(on);
        FTo->setEnabled(on);
        Changed();
    });
    for (QDateTimeEdit *picker : {FFrom, FTo})
        connect(picker, &QDateTimeEdit::dateChanged, this, &TPeriodBox::Changed);
}

bool TPeriodBox::Checked() const { return FCheck->isChecked(); }

void TPeriodBox::SetChecked(bool on) { FCheck->setChecked(on); }

QDate TPeriodBox::From() const { return FFrom->date(); }

QDate TPeriodBox::To() const { return FTo->date(); }

std::optional<TGridPeriod> TPeriodBox::Period() const
{
    if (!Checked())
        return std::nullopt;
    // Wall time, as the meter dates it is compared with.
    return TGridPeriod{WallTime(From()), WallTime(To(), QTime(23, 59, 59))};
}

void TPeriodBox::AddWidget(QWidget *widget) { FRow->addWidget(widget); }

void TPeriodBox::ApplyTexts(const char *titleKey, const QString &title)
{
    setTitle(Tr(titleKey, title));
    FFromLabel->setText(Tr("cwFilterS", QStringLiteral("Выборка с:")));
    FToLabel->setText(Tr("cwFilterPO", QStringLiteral("по")));
    // The calendars name months and days in the interface language.
    for (QDateTimeEdit *picker : {FFrom, FTo})
        picker->setLocale(InterfaceLocale());
}

void TPeriodBox::Changed()
{
    if (OnChanged)
        OnChanged();
}
