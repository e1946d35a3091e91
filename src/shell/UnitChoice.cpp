#include "shell/UnitChoice.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

int ChooseReportUnits(QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Выбор единиц измерения"));
    auto *units = new QComboBox;
    units->addItems({QStringLiteral("V, м3 -> M, т"), QStringLiteral("M, т -> V, м3")});
    units->setCurrentIndex(1);
    auto *start = new QPushButton(QStringLiteral("Формировать отчет"));
    start->setDefault(true);
    QObject::connect(start, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(units);
    layout->addWidget(start);
    return dialog.exec() == QDialog::Accepted ? units->currentIndex() : -1;
}
