#include "shell/IntervalDialog.h"

#include "core/LanguageManager.h"
#include "services/IntervalSchedule.h"
#include "views/DialogSize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kEveryMinutes = 1;

// Keeps a box within 0 to max while typing; an empty box or a text that is
// no number (yet) is left as it is.
void KeepInRange(QLineEdit *box, int max)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box, max](const QString &text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok && value > max)
            box->setText(QString::number(max));
        else if (ok && value < 0)
            box->setText(QStringLiteral("0"));
    });
}

QStringList PeriodNames()
{
    QStringList names{Tr("itDaily", QStringLiteral("Ежедневно")), Tr("itEvery", QStringLiteral("Каждые"))};
    for (int day = 1; day <= 31; ++day)
        names << Tr("itDayOfMonth", QStringLiteral("%1-го числа")).arg(day);
    return names;
}

} // namespace

TotInterval::TotInterval(TCounterDB &db, const QList<qint64> &counterIds, QWidget *parent)
    : QDialog(parent), cbEnabled(new QCheckBox(Tr("itScheduled", QStringLiteral("Читать по расписанию")))),
      cbPeriod(new QComboBox), lAt(new QLabel(Tr("itAt", QStringLiteral("в")))),
      lHour(new QLabel(Tr("itHour", QStringLiteral("час")))), eHour(new QLineEdit(QStringLiteral("8"))),
      eMinute(new QLineEdit(QStringLiteral("0"))), bOk(new QPushButton(Tr("btOk", QStringLiteral("ОК")))),
      bCancel(new QPushButton(Tr("btCancel", QStringLiteral("Отмена")))), FDataBase(db), FCounterIds(counterIds)
{
    setWindowTitle(Tr("itCaption", QStringLiteral("Задать интервал чтения прибора")));
    cbPeriod->addItems(PeriodNames());
    KeepInRange(eHour, 23);
    KeepInRange(eMinute, 59);
    eHour->setMaximumWidth(40);
    eMinute->setMaximumWidth(40);

    auto *when = new QHBoxLayout;
    when->addWidget(cbPeriod);
    when->addWidget(lAt);
    when->addWidget(eHour);
    when->addWidget(lHour);
    when->addWidget(eMinute);
    when->addWidget(new QLabel(Tr("itMinute", QStringLiteral("мин"))));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cbEnabled);
    layout->addLayout(when);
    layout->addLayout(buttons);

    if (!counterIds.isEmpty()) {
        if (const TInterval stored = LoadInterval(db, counterIds.first()); stored.exists) {
            cbEnabled->setChecked(true);
            cbPeriod->setCurrentIndex(stored.period);
            eHour->setText(QString::number(stored.hour));
            eMinute->setText(QString::number(stored.minute));
        }
    }
    PeriodChanged(cbPeriod->currentIndex());
    UpdateEnabled();
    FitToContents(this);

    connect(cbEnabled, &QCheckBox::clicked, this, &TotInterval::EnabledClicked);
    connect(cbPeriod, &QComboBox::currentIndexChanged, this, &TotInterval::PeriodChanged);
    connect(bOk, &QPushButton::clicked, this, &TotInterval::Accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TotInterval::Accept()
{
    SaveIntervals(FDataBase, FCounterIds, cbEnabled->isChecked(), cbPeriod->currentIndex(), eHour->text(),
                  eMinute->text());
    accept();
}

void TotInterval::EnabledClicked()
{
    UpdateEnabled();
    cbPeriod->setCurrentIndex(0);
}

void TotInterval::PeriodChanged(int period)
{
    const bool atHour = period != kEveryMinutes;
    lAt->setVisible(atHour);
    eHour->setVisible(atHour);
    lHour->setVisible(atHour);
}

void TotInterval::UpdateEnabled()
{
    const bool on = cbEnabled->isChecked();
    cbPeriod->setEnabled(on);
    eHour->setEnabled(on);
    eMinute->setEnabled(on);
}
