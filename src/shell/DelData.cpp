#include "shell/DelData.h"

#include "core/LanguageManager.h"
#include "views/DialogLayout.h"
#include "views/ViewHelp.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TdelData::TdelData(QWidget *parent)
    : QDialog(parent), FShow([this] { exec(); }), lCaption(new QLabel), lMeters(new QLabel), dtDel(new QDateEdit),
      bDelete(new QPushButton(Tr("btDelete", QStringLiteral("Удалить")))),
      bClose(new QPushButton(Tr("btClose", QStringLiteral("Закрыть"))))
{
    const QString caption = Tr("ddCaption", QStringLiteral("Удалить данные до даты"));
    setWindowTitle(caption);
    lCaption->setText(caption);
    lMeters->setWordWrap(true);
    // Data of today and later are never what this is for; a year back is
    // a safe place to start choosing.
    const QDate today = QDate::currentDate();
    dtDel->setCalendarPopup(true);
    dtDel->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtDel->setMaximumDate(today);
    dtDel->setDate(today.addYears(-1));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lCaption);
    layout->addWidget(dtDel);
    layout->addWidget(lMeters);
    layout->addLayout(ButtonRow({bDelete, bClose}));

    connect(bDelete, &QPushButton::clicked, this, [this] {
        RetValue = true;
        accept();
    });
    connect(bClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [] { OpenHelp(QStringLiteral("main-window.html")); });
}

void TdelData::SetMeters(const QString &text)
{
    lMeters->setText(text);
}

bool TdelData::Execute(QDateTime &date)
{
    RetValue = false;
    FShow();
    date = dtDel->date().startOfDay();
    return RetValue;
}
