#include "shell/FtpList.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "services/ftp/SyncCommands.h"
#include "views/DialogLayout.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPasswordColumn = 2;
const QString kNewUser = QStringLiteral("NewUser");
const QString kNewEMail = QStringLiteral("newuser@localhost");
const QString kAnonymous = QStringLiteral("ANONYMOUS");
const QString kLocalFtp = QStringLiteral("ftp://127.0.0.1");

// Edits a password without showing it; the cell shows a mask only.
class TPasswordDelegate : public QStyledItemDelegate {
public:
    TPasswordDelegate(QObject *parent, std::function<QString(const QModelIndex &)> password)
        : QStyledItemDelegate(parent), FPassword(std::move(password))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        auto *editor = static_cast<QLineEdit *>(QStyledItemDelegate::createEditor(parent, option, index));
        editor->setEchoMode(QLineEdit::Password);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(FPassword(index));
    }

private:
    std::function<QString(const QModelIndex &)> FPassword;
};

QTreeWidget *NewList(const QStringList &columns, int width)
{
    auto *tree = new QTreeWidget;
    tree->setHeaderLabels(columns);
    tree->setRootIsDecorated(false);
    tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    for (int column = 0; column < columns.size(); ++column)
        tree->setColumnWidth(column, width);
    return tree;
}

QTreeWidgetItem *NewRow(QTreeWidget *tree, const QStringList &texts, qint64 id)
{
    auto *item = new QTreeWidgetItem(tree, texts);
    item->setData(0, Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

QToolBar *Buttons(QWidget *owner, const QString &addHint, const QString &delHint, const std::function<void()> &add,
                  const std::function<void()> &del)
{
    auto *bar = new QToolBar;
    bar->addAction(owner->style()->standardIcon(QStyle::SP_FileIcon), addHint, add);
    bar->addAction(owner->style()->standardIcon(QStyle::SP_TrashIcon), delHint, del);
    return bar;
}

} // namespace

TcFTP::TcFTP(TCounterDB &db, QWidget *parent)
    : QDialog(parent), FDataBase(db), FPrompt(MessageBoxes(this)),
      counterView(NewList({Tr("cmFTPMeters", QStringLiteral("Приборы"))}, 260)),
      ftpTree(NewList({QStringLiteral("FTP"), QStringLiteral("USER"), QStringLiteral("PASSWORD")}, 120)),
      userTree(NewList({QStringLiteral("Name"), QStringLiteral("e-mail")}, 180)), cbSelRep(new QComboBox),
      T5Num(new QLineEdit), dtSA(new QDateEdit), dtPO(new QDateEdit),
      StartReport(new QPushButton(Tr("cmStartReports", QStringLiteral("Сформировать отчеты")))),
      bClose(new QPushButton(Tr("btClose", QStringLiteral("Закрыть"))))
{
    setWindowTitle(Tr("cmFTP", QStringLiteral("Список FTP")));
    ftpTree->setItemDelegateForColumn(kPasswordColumn, new TPasswordDelegate(ftpTree, [this](const QModelIndex &index) {
        return FServers.value(index.row()).Password;
    }));
    auto *sides = new QSplitter;
    sides->addWidget(CreateLists());
    sides->addWidget(CreateMeters());
    const QDate month = QDate::currentDate().addMonths(-1);
    for (QDateEdit *picker : {dtSA, dtPO}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    dtSA->setDate(QDate(month.year(), month.month(), 1));
    dtPO->setDate(QDate(month.year(), month.month(), month.daysInMonth()));
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(Tr("cmFromDate", QStringLiteral("Выборка с:"))));
    period->addWidget(dtSA);
    period->addWidget(new QLabel(Tr("cmToDate", QStringLiteral("по"))));
    period->addWidget(dtPO);
    period->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sides, 1);
    layout->addLayout(period);
    layout->addLayout(ButtonRow({StartReport, bClose}));
    resize(980, 600);

    connect(ftpTree, &QTreeWidget::currentItemChanged, this, [this] { LoadUsers(); });
    connect(userTree, &QTreeWidget::currentItemChanged, this, [this] { MarkMeters(); });
    connect(counterView, &QTreeWidget::currentItemChanged, this, [this] { MeterFocused(); });
    connect(counterView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { MeterChecked(item); });
    connect(ftpTree, &QTreeWidget::itemChanged, this, &TcFTP::ServerEdited);
    connect(userTree, &QTreeWidget::itemChanged, this, &TcFTP::UserEdited);
    connect(cbSelRep, &QComboBox::activated, this, &TcFTP::cbSelRepChange);
    connect(T5Num, &QLineEdit::textEdited, this, &TcFTP::T5NumChange);
    connect(StartReport, &QPushButton::clicked, this, &TcFTP::StartReportClick);
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
}

QWidget *TcFTP::CreateLists()
{
    QToolBar *servers = Buttons(this, Tr("cmAddFTP", QStringLiteral("Добавить модем")),
                                Tr("cmDelFTP", QStringLiteral("Удалить модем")), [this] { AddFTPExecute(); },
                                [this] { DelFTPExecute(); });
    QToolBar *users = Buttons(this, Tr("cmAddUser", QStringLiteral("Добавить получателя")),
                              Tr("cmDelUser", QStringLiteral("Удалить получателя")), [this] { AddUserExecute(); },
                              [this] { DelUserExecute(); });
    return Column({servers, ftpTree, users, userTree});
}

QWidget *TcFTP::CreateMeters()
{
    cbSelRep->addItems({Tr("cmNoReport", QStringLiteral("Нет отчета")),
                        Tr("cmReportK1", QStringLiteral("Отчет по накопленным данным 1-й канал")),
                        Tr("cmReportK2", QStringLiteral("Отчет по накопленным данным 2-й канал")),
                        Tr("cmReportK12", QStringLiteral("Отчет по накопленным данным 1,2-й канал"))});
    T5Num->setMaxLength(kT5Chars);
    auto *choice = new QWidget;
    auto *form = new QFormLayout(choice);
    form->addRow(Tr("cmReportType", QStringLiteral("Вид отчета")), cbSelRep);
    form->addRow(QStringLiteral("T5"), T5Num);
    return Column({counterView, choice}, 0);
}

QString TcFTP::Masked(const QString &password) { return QString(password.size(), QChar(0x2022)); }

qint64 TcFTP::Id(const QTreeWidget *tree) const
{
    const QTreeWidgetItem *item = tree->currentItem();
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

void TcFTP::Load()
{
    {
        const QScopedValueRollback filling(FFilling, true);
        counterView->clear();
        for (const auto &[id, name] : LoadMeterNames(FDataBase, DistributedKinds())) {
            auto *item = new QTreeWidgetItem(counterView, {name});
            item->setData(0, Qt::UserRole, id);
            item->setCheckState(0, Qt::Unchecked);
        }
    }
    LoadServers();
}

void TcFTP::LoadServers()
{
    {
        const QScopedValueRollback filling(FFilling, true);
        ftpTree->clear();
        FServers = LoadFtpServers(FDataBase);
        for (const TFtpServerRow &row : FServers)
            NewRow(ftpTree, {row.URL, row.User, Masked(row.Password)}, row.ID);
    }
    ftpTree->setCurrentItem(ftpTree->topLevelItem(0));
    LoadUsers();
}

void TcFTP::LoadUsers()
{
    if (FFilling)
        return;
    {
        const QScopedValueRollback filling(FFilling, true);
        userTree->clear();
        for (const TSubscriberRow &row : LoadSubscribers(FDataBase, Id(ftpTree)))
            NewRow(userTree, {row.Name, row.EMail}, row.ID);
    }
    userTree->setCurrentItem(userTree->topLevelItem(0));
    MarkMeters();
}

void TcFTP::MarkMeters()
{
    if (FFilling)
        return;
    {
        const QScopedValueRollback filling(FFilling, true);
        FSubscriptions = Id(userTree) ? LoadSubscriptions(FDataBase, Id(userTree)) : QMap<qint64, TSubscriptionRow>();
        for (int i = 0; i < counterView->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = counterView->topLevelItem(i);
            const bool ticked = FSubscriptions.contains(item->data(0, Qt::UserRole).toLongLong());
            item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    MeterFocused();
}

void TcFTP::MeterFocused()
{
    const QTreeWidgetItem *item = counterView->currentItem();
    const bool ticked = item && item->checkState(0) == Qt::Checked;
    const TSubscriptionRow row = ticked ? FSubscriptions.value(Id(counterView)) : TSubscriptionRow();
    const QScopedValueRollback filling(FFilling, true);
    cbSelRep->setCurrentIndex(qBound(0, row.RTYPE, cbSelRep->count() - 1));
    T5Num->setText(row.T5);
    cbSelRep->setEnabled(ticked);
    T5Num->setEnabled(ticked);
}

void TcFTP::MeterChecked(QTreeWidgetItem *item)
{
    if (FFilling)
        return;
    const qint64 user = Id(userTree), meter = item->data(0, Qt::UserRole).toLongLong();
    if (!user) {
        Log().Add(Tr("hmSelectFTPUser", QStringLiteral("Выберите получателя отчета, пожалуйста.")));
        const QScopedValueRollback filling(FFilling, true);
        item->setCheckState(0, Qt::Unchecked);
        return;
    }
    if (item->checkState(0) == Qt::Checked) {
        Subscribe(FDataBase, user, meter);
        FSubscriptions.insert(meter, {});
    } else {
        Unsubscribe(FDataBase, user, meter);
        FSubscriptions.remove(meter);
    }
    if (item == counterView->currentItem())
        MeterFocused();
}

void TcFTP::cbSelRepChange(int index)
{
    const qint64 meter = Id(counterView);
    if (FFilling || !FSubscriptions.contains(meter))
        return;
    SetSubscriptionType(FDataBase, Id(userTree), meter, index);
    FSubscriptions[meter].RTYPE = index;
}

void TcFTP::T5NumChange(const QString &text)
{
    const qint64 meter = Id(counterView);
    if (FFilling || !FSubscriptions.contains(meter))
        return;
    SetSubscriptionT5(FDataBase, Id(userTree), meter, text);
    FSubscriptions[meter].T5 = text.left(kT5Chars);
}

void TcFTP::ServerEdited(QTreeWidgetItem *item, int column)
{
    const int index = ftpTree->indexOfTopLevelItem(item);
    if (FFilling || index < 0 || index >= FServers.size())
        return;
    TFtpServerRow &row = FServers[index];
    const QString text = item->text(column).trimmed();
    SetFtpServerField(FDataBase, row.ID, column, text);
    const QScopedValueRollback filling(FFilling, true);
    if (column == kPasswordColumn) {
        row.Password = text;
        item->setText(column, Masked(text));
    } else {
        (column == 0 ? row.URL : row.User) = text;
    }
}

void TcFTP::UserEdited(QTreeWidgetItem *item, int column)
{
    if (FFilling)
        return;
    const qint64 id = item->data(0, Qt::UserRole).toLongLong();
    const QString text = item->text(column).trimmed();
    SetSubscriberField(FDataBase, id, column, text);
    Sync(SyncLine(column == 0 ? TCommands{TCommands::Name, id, text, {}, {}} : TCommands{TCommands::EMail, id, {}, text, {}}));
}

void TcFTP::AddFTPExecute()
{
    const qint64 id = InsertFtpServer(FDataBase, kLocalFtp, kAnonymous, kAnonymous);
    LoadServers();
    EditRow(ftpTree, id);
}

bool TcFTP::ConfirmFocused(const QTreeWidget *tree, const QString &question, const QString &title)
{
    const QTreeWidgetItem *item = tree->currentItem();
    if (!item) {
        NothingChosen(FPrompt);
        return false;
    }
    return ConfirmDeletion(FPrompt, question, item->text(0), title);
}

void TcFTP::DelFTPExecute()
{
    if (!ConfirmFocused(ftpTree, Tr("cmRealDelFTP", QStringLiteral("Удалить FTP \"")),
                        Tr("cmDeletingFTP", QStringLiteral("Удаление FTP"))))
        return;
    for (qint64 user : DeleteFtpServer(FDataBase, Id(ftpTree)))
        Sync(SyncLine({TCommands::Delete, user, {}, {}, {}}));
    LoadServers();
}

void TcFTP::AddUserExecute()
{
    const qint64 server = Id(ftpTree);
    if (!server)
        return NothingChosen(FPrompt);
    const QString key = NewOwnKey();
    const qint64 id = InsertSubscriber(FDataBase, server, kNewUser, kNewEMail, key);
    Sync(SyncLine({TCommands::New, id, kNewUser, kNewEMail, key}));
    LoadUsers();
    EditRow(userTree, id);
}

void TcFTP::DelUserExecute()
{
    if (!ConfirmFocused(userTree, Tr("cmRealDelUser", QStringLiteral("Удалить клиента \"")),
                        Tr("cmDeletingUser", QStringLiteral("Удаление клиента"))))
        return;
    const qint64 id = Id(userTree);
    DeleteSubscriber(FDataBase, id);
    Sync(SyncLine({TCommands::Delete, id, {}, {}, {}}));
    LoadUsers();
}

void TcFTP::EditRow(QTreeWidget *tree, qint64 id)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == id) {
            tree->setCurrentItem(tree->topLevelItem(i));
            tree->editItem(tree->currentItem(), 0);
        }
}

void TcFTP::StartReportClick()
{
    if (OnStartReports)
        OnStartReports(dtSA->date(), dtPO->date());
    accept();
}

void TcFTP::Sync(const QString &line)
{
    if (!AppendSyncLine(FSyncFile, line))
        Log().Add(Tr("cmNoSyncFile", QStringLiteral("Не удалось записать файл синхронизации %1.")).arg(FSyncFile));
}
