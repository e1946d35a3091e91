#include "views/KanalInfo.h"

#include "core/LanguageManager.h"
#include "storage/CounterParams.h"
#include "views/ColorButton.h"
#include "views/DialogSize.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TkanalInfo::TkanalInfo(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(Tr("kiCaption", QStringLiteral("Настройка видимости каналов в отчета")));
    auto *panel = new QFrame;
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *grid = new QGridLayout(panel);
    for (int n = 0; n < kChannels; ++n) {
        knl[n] = new QCheckBox(Tr("kiChannel", QStringLiteral("Канал %1")).arg(n + 1));
        knl[n]->setLayoutDirection(Qt::RightToLeft);   // the text left of the box
        knlN[n] = new QLineEdit;
        knlN[n]->setMaxLength(100);
        knlN[n]->setMinimumWidth(220);
        clr[n] = new TColorButton;
        knlN[n]->setEnabled(false);
        clr[n]->setEnabled(false);
        connect(knl[n], &QCheckBox::toggled, knlN[n], &QWidget::setEnabled);
        connect(knl[n], &QCheckBox::toggled, clr[n], &QWidget::setEnabled);
        grid->addWidget(knl[n], n, 0);
        grid->addWidget(knlN[n], n, 1);
        grid->addWidget(clr[n], n, 2);
    }
    auto *ok = new QPushButton(Tr("kiOk", QStringLiteral("Ok")));
    auto *cancel = new QPushButton(Tr("btCancel", QStringLiteral("Отмена")));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TkanalInfo::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FitToContents(this);
}

void TkanalInfo::Execute(TCounterDB &DataBase, qint64 CID)
{
    Load(DataBase, CID);
    exec();
}

void TkanalInfo::Load(TCounterDB &DataBase, qint64 CID)
{
    FDataBase = &DataBase;
    FCID = CID;
    const TChannelVisibility channels = LoadChannelVisibility(DataBase, CID);
    for (int n = 0; n < kChannels; ++n) {
        knl[n]->setChecked(channels.shown[n]);
        knlN[n]->setText(channels.names[n]);
        clr[n]->SetValue(channels.colors[n]);
    }
}

void TkanalInfo::Save()
{
    TChannelVisibility channels;
    for (int n = 0; n < kChannels; ++n) {
        channels.shown[n] = knl[n]->isChecked();
        channels.names[n] = knlN[n]->text();
        channels.colors[n] = clr[n]->Value();
    }
    SaveChannelVisibility(*FDataBase, FCID, channels);
}

void TkanalInfo::Ok()
{
    Save();
    accept();
}
