#include "shell/ModemList.h"

#include "acquisition/SerialPorts.h"
#include "core/LanguageManager.h"
#include "core/LineNames.h"
#include "core/Settings.h"
#include "services/ModemTerminal.h"
#include "views/DialogLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TcModem::TcModem(TCounterDB &db, QWidget *parent)
    : QDialog(parent), FDataBase(db), FPrompt(MessageBoxes(this)), List(new QTreeWidget), cbName(new QComboBox),
      cbBaud(new QComboBox), cbPulse(new QCheckBox(Tr("cmPulseNumber", QStringLiteral("Импульсный набор")))),
      cbSpeaker(new QCheckBox(Tr("cmSpeaker", QStringLiteral("Звук спикера вкл/выкл")))), Memo(new QPlainTextEdit),
      eCommand(new QLineEdit), eAnswerAfter(new QLineEdit(QStringLiteral("1"))),
      bSend(new QPushButton(Tr("cmSetCommand", QStringLiteral("Послать команду")))),
      bDefConf(new QPushButton(Tr("cmSetDefConf", QStringLiteral("Задать конфигурацию по умолчанию")))),
      bGetConf(new QPushButton(Tr("cmGetConfig", QStringLiteral("Получить конфигурацию")))),
      bUserConf(new QPushButton(Tr("cmSetUserConf", QStringLiteral("Установить конфигурацию пользователя")))),
      bClose(new QPushButton(Tr("btClose", QStringLiteral("Закрыть")))), FTerminal(new TModemTerminal(this))
{
    setWindowTitle(Tr("cmCaption", QStringLiteral("Список модемов")));
    List->setHeaderHidden(true);
    List->setRootIsDecorated(false);
    List->setMinimumWidth(220);
    List->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    FTerminal->OnText = [this](const QString &text) { Show(text); };

    auto *tools = new QToolBar;
    QAction *add = tools->addAction(style()->standardIcon(QStyle::SP_FileIcon), Tr("cmAddModem", QStringLiteral("Добавить модем")));
    QAction *del = tools->addAction(style()->standardIcon(QStyle::SP_TrashIcon), Tr("cmDelModem", QStringLiteral("Удалить модем")));
    auto *sides = new QSplitter;
    sides->addWidget(Column({tools, List}, 1));
    sides->addWidget(Column({CreateSettings(), CreateTerminal()}, 1));
    sides->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sides, 1);
    layout->addLayout(ButtonRow({bClose}));
    resize(860, 560);

    connect(add, &QAction::triggered, this, &TcModem::AddModem);
    connect(del, &QAction::triggered, this, &TcModem::DelModem);
    connect(List, &QTreeWidget::currentItemChanged, this, &TcModem::ModemFocused);
    connect(List, &QTreeWidget::itemChanged, this, &TcModem::Renamed);
    connect(cbName, &QComboBox::activated, this, &TcModem::PortChosen);
    connect(cbName->lineEdit(), &QLineEdit::editingFinished, this, &TcModem::PortChosen);
    connect(cbBaud, &QComboBox::activated, this, &TcModem::BaudChosen);
    connect(cbPulse, &QCheckBox::clicked, this, &TcModem::PulseClicked);
    connect(bSend, &QPushButton::clicked, this, &TcModem::SendCommand);
    connect(eCommand, &QLineEdit::returnPressed, this, &TcModem::SendCommand);
    connect(bDefConf, &QPushButton::clicked, this, &TcModem::SetDefaultConfig);
    connect(bGetConf, &QPushButton::clicked, this, &TcModem::GetConfig);
    connect(bUserConf, &QPushButton::clicked, this, &TcModem::SetUserConfig);
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
}

TcModem::~TcModem() = default;

QWidget *TcModem::CreateSettings()
{
    cbName->setEditable(true);
    cbName->addItems(SerialPortNames(QString()));
    const QStringList bauds = BaudRateNames();
    for (int ordinal = 1; ordinal < bauds.size(); ++ordinal)
        cbBaud->addItem(bauds[ordinal], ordinal);
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(Tr("optCOMPort", QStringLiteral("COM порт"))), 0, 0);
    grid->addWidget(cbName, 0, 1);
    grid->addWidget(new QLabel(Tr("optBoudRate", QStringLiteral("Скорость передачи"))), 1, 0);
    grid->addWidget(cbBaud, 1, 1);
    grid->addWidget(cbPulse, 2, 0, 1, 2);
    return box;
}

QWidget *TcModem::CreateTerminal()
{
    Memo->setReadOnly(true);
    Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    eAnswerAfter->setValidator(new QIntValidator(0, 255, eAnswerAfter));
    eAnswerAfter->setMaximumWidth(50);
    auto *command = new QHBoxLayout;
    command->addWidget(eCommand, 1);
    command->addWidget(bSend);
    auto *user = new QHBoxLayout;
    user->addWidget(cbSpeaker);
    user->addStretch();
    user->addWidget(new QLabel(Tr("cmAnswerAfter", QStringLiteral("Отвечать после"))));
    user->addWidget(eAnswerAfter);
    user->addWidget(new QLabel(Tr("cmBell", QStringLiteral("звонка"))));
    auto *sequences = new QHBoxLayout;
    sequences->addWidget(bDefConf);
    sequences->addWidget(bGetConf);
    sequences->addWidget(bUserConf);
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo, 1);
    layout->addLayout(command);
    layout->addLayout(user);
    layout->addLayout(sequences);
    return box;
}

TModemRow *TcModem::Row(const QTreeWidgetItem *item)
{
    const int index = item ? List->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)) : -1;
    return index >= 0 && index < FRows.size() ? &FRows[index] : nullptr;
}

const TModemRow *TcModem::Focused() const
{
    return const_cast<TcModem *>(this)->Row(List->currentItem());
}

void TcModem::LoadList()
{
    {
        const QScopedValueRollback filling(FFilling, true);
        List->clear();
        FRows = LoadModems(FDataBase);
        for (const TModemRow &row : FRows) {
            auto *item = new QTreeWidgetItem(List, {row.Name});
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    List->setCurrentItem(List->topLevelItem(0));
    ModemFocused();
}

void TcModem::ModemFocused()
{
    const TModemRow *row = Focused();
    const QScopedValueRollback filling(FFilling, true);
    cbName->setCurrentText(row ? row->ComPort : QString());
    cbBaud->setCurrentIndex(row ? cbBaud->findData(row->BaudRate) : -1);
    cbPulse->setChecked(row && row->Pulse);
    if (row)
        FTerminal->SetModem(row->ComPort, row->BaudRate);
    else
        FTerminal->SetModem(QString(), 0);
}

void TcModem::AddModem()
{
    const TGLT2Opt defaults = Glt2Opt();
    TModemRow row{0, Tr("cmNewModem", QStringLiteral("Модем mc35i")), int(defaults.BoudRate),
                  defaults.COMPort.left(kModemPortChars), false};
    row.ID = InsertModem(FDataBase, row.Name, row.BaudRate, row.ComPort);
    QTreeWidgetItem *item = nullptr;
    {
        const QScopedValueRollback filling(FFilling, true);
        FRows << row;
        item = new QTreeWidgetItem(List, {row.Name});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    List->setCurrentItem(item);
    List->scrollToItem(item);
    List->editItem(item);
}

void TcModem::Renamed(QTreeWidgetItem *item)
{
    TModemRow *row = Row(item);
    if (FFilling || !row)
        return;
    const auto store = [&](const QString &name) { SetModemName(FDataBase, row->ID, name); };
    if (const std::optional<QString> name = CommitRename(item, row->Name, FDataBase, QStringLiteral("MODEMS"), FPrompt, store))
        row->Name = *name;
}

void TcModem::DelModem()
{
    QTreeWidgetItem *item = List->currentItem();
    const TModemRow *row = Row(item);
    if (!row) {
        NothingChosen(FPrompt);
        return;
    }
    if (!ConfirmDeletion(FPrompt, Tr("cmRealDelModem", QStringLiteral("Удалить модем \"")), row->Name,
                         Tr("cmDeletingModem", QStringLiteral("Удаление модема"))))
        return;
    DeleteModem(FDataBase, row->ID);
    FRows.removeAt(List->indexOfTopLevelItem(item));
    delete item;
    ModemFocused();
}

void TcModem::PortChosen()
{
    TModemRow *row = Row(List->currentItem());
    const QString port = cbName->currentText().trimmed().left(kModemPortChars);
    if (FFilling || !row || port == row->ComPort)
        return;
    SetModemPort(FDataBase, row->ID, port);
    row->ComPort = port;
    FTerminal->SetModem(row->ComPort, row->BaudRate);
}

void TcModem::BaudChosen()
{
    TModemRow *row = Row(List->currentItem());
    if (FFilling || !row)
        return;
    row->BaudRate = cbBaud->currentData().toInt();
    SetModemBaudRate(FDataBase, row->ID, row->BaudRate);
    FTerminal->SetModem(row->ComPort, row->BaudRate);
}

void TcModem::PulseClicked(bool pulse)
{
    if (TModemRow *row = Row(List->currentItem()); row && !FFilling) {
        SetModemPulse(FDataBase, row->ID, pulse);
        row->Pulse = pulse;
    }
}

void TcModem::Show(const QString &text)
{
    Memo->moveCursor(QTextCursor::End);
    Memo->insertPlainText(QString(text).remove(u'\r'));
    Memo->moveCursor(QTextCursor::End);
}

void TcModem::SendCommand()
{
    if (!eCommand->text().isEmpty())
        FTerminal->Send({eCommand->text()});
}

void TcModem::SetDefaultConfig()
{
    FTerminal->Send(DefaultConfigCommands());
}

void TcModem::GetConfig()
{
    FTerminal->Send(GetConfigCommands());
}

void TcModem::SetUserConfig()
{
    bool number = false;
    const int rings = eAnswerAfter->text().trimmed().toInt(&number);
    if (!number || rings < 0 || rings > 255) {
        FPrompt.Warn(Tr("cmNotRings", QStringLiteral("Число звонков задано неверно.")), windowTitle());
        return;
    }
    FTerminal->Send(UserConfigCommands(cbSpeaker->isChecked(), rings, BaudRateValue(cbBaud->currentData().toInt())));
}
