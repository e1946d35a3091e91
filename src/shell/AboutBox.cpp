#include "shell/AboutBox.h"

#include "core/LanguageManager.h"
#include "shell/MeterIcons.h"
#include "views/ViewHelp.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

ToProgramme::ToProgramme(QWidget *parent)
    : QDialog(parent), lTitle(new QLabel), lInfo(new QLabel), bOk(new QPushButton(Tr("abOK", QStringLiteral("ОК")))),
      bSystem(new QPushButton(Tr("btSystem", QStringLiteral("О системе")))),
      bSupport(new QPushButton(Tr("btSupport", QStringLiteral("Поддержка"))))
{
    FOpenUrl = [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); };
    FShowSystem = [this](const QString &text) { QMessageBox::information(this, bSystem->text(), text); };
    setWindowTitle(Tr("abCaption", QStringLiteral("О программе")));
    // The version follows the look-up, so that it shows in every language.
    lTitle->setText(Tr("abVersion", QStringLiteral("\"НИВАР УЧЁТ\".")) + QLatin1String(kVersion));
    QFont title = lTitle->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.3);
    lTitle->setFont(title);
    lInfo->setText(Tr("abInfo", QStringLiteral("Программа сбора и обработки показаний счётчиков тепла и воды: "
                                               "чтение приборов по линиям связи, хранение показаний, отчёты.")));
    lInfo->setWordWrap(true);
    bOk->setDefault(true);

    auto *picture = new QLabel;
    picture->setPixmap(MeterIcon(0).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->addWidget(lTitle);
    texts->addWidget(lInfo);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bSystem);
    buttons->addWidget(bSupport);
    buttons->addStretch();
    buttons->addWidget(bOk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bSystem, &QPushButton::clicked, this, [this] {
        FShowSystem(SystemDescription());
        accept();
    });
    connect(bSupport, &QPushButton::clicked, this, [this] {
        FOpenUrl(QLatin1String(kSupportPage));
        accept();
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [] { OpenHelp(QStringLiteral("index.html")); });
}

// The desktop has no system-information tool every installation carries,
// so the box tells what such a tool would open with.
QString ToProgramme::SystemDescription()
{
    return QStringList{QSysInfo::prettyProductName(),
                       QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion(),
                       QSysInfo::currentCpuArchitecture(), QSysInfo::machineHostName(),
                       QStringLiteral("Qt ") + QLatin1String(qVersion())}
        .join(u'\n');
}
