#include "shell/UnitChoice.h"

#include "core/LanguageManager.h"
#include "views/DialogSize.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

int ChooseReportUnits(QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(Tr("cmUnitsCaption", QStringLiteral("Выбор единиц измерения")));
    auto *units = new QComboBox;
    units->addItems({Tr("cmUnitsVolumeToMass", QStringLiteral("V, м3 -> M, т")),
                     Tr("cmUnitsMassToVolume", QStringLiteral("M, т -> V, м3"))});
    units->setCurrentIndex(1);
    auto *start = new QPushButton(Tr("cmMakeReport", QStringLiteral("Формировать отчет")));
    start->setDefault(true);
    QObject::connect(start, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(units);
    layout->addWidget(start);
    FitToContents(&dialog);
    return dialog.exec() == QDialog::Accepted ? units->currentIndex() : -1;
}
