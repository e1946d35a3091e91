/*
 * A modal dialog asking for a report name; OK copies the typed text into FFileName, and any other
 * close leaves it as Execute cleared it.
 */
#include "views/reports/SaveReport.h"

#include "core/LanguageManager.h"
#include "views/DialogLayout.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSaveRreport::TSaveRreport(QWidget *parent)
    : QDialog(parent), eName(new QLineEdit), bOk(new QPushButton(QStringLiteral("OK"))),
      bCancel(new QPushButton(Tr("sdCancel", QStringLiteral("Отмена"))))
{
    setWindowTitle(Tr("svTitle", QStringLiteral("Введите название отчета")));
    eName->setMinimumWidth(320);
    bOk->setDefault(true);
    auto *form = new QFormLayout;
    form->addRow(Tr("svName", QStringLiteral("Название отчета")), eName);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({bOk, bCancel}));
    // The name is read only here, so text typed and then cancelled is not kept.
    connect(bOk, &QPushButton::clicked, this, [this] {
        FFileName = eName->text();
        accept();
    });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Closing the window any other way leaves the name empty.
void TSaveRreport::Execute()
{
    // Cleared each time so a name from an earlier showing does not carry over.
    FFileName.clear();
    exec();
}
