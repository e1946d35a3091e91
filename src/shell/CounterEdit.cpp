#include "shell/CounterEdit.h"

#include "core/LanguageManager.h"
#include "core/MeterKinds.h"
#include "shell/CounterEditItems.h"
#include "shell/MeterIcons.h"
#include "storage/CounterRows.h"
#include "storage/Hierarchy.h"
#include "views/DialogLayout.h"
#include "views/NameDelegate.h"
#include "views/ViewHelp.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTreeWidget *NewTree()
{
    auto *tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    return tree;
}

QAction *Tool(QToolBar *bar, QStyle::StandardPixmap icon, const QString &hint)
{
    QAction *action = bar->addAction(bar->style()->standardIcon(icon), hint);
    action->setToolTip(hint);
    return action;
}

// "name [number]"; the name alone for a kind that shows no address.
QString MeterText(const QModelIndex &index)
{
    const QString name = index.data().toString().trimmed();
    if (!MeterKind(index.data(ceKindRole).toInt()).showsAddress)
        return name;
    return name + QStringLiteral(" [") + index.data(ceNumberRole).toString() + u']';
}

} // namespace

TCounterEdit::TCounterEdit(TCounterDB &db, QWidget *parent)
    : QDialog(parent), FDataBase(db), FPrompt(MessageBoxes(this)), FShow([this] { exec(); }), directTree(NewTree()),
      schetTree(NewTree()), ctNames(new QComboBox), aPaste(new QAction(Tr("ceInsert", QStringLiteral("Вставить")), this)),
      bClose(new QPushButton(Tr("btClose", QStringLiteral("Закрыть"))))
{
    setWindowTitle(Tr("ceCaption", QStringLiteral("Редактирование иерархии приборов")));
    schetTree->setRootIsDecorated(false);
    schetTree->setItemDelegate(new TNameDelegate(MeterText, schetTree));
    directTree->setItemDelegate(
        new TNameDelegate([](const QModelIndex &index) { return index.data().toString().trimmed(); }, directTree));
    for (const TMeterKindInfo &kind : MeterKinds())
        if (kind.editorKey)
            ctNames->addItem(EditorModelName(kind.code), kind.code);
    aPaste->setEnabled(false);
    CreateLayout();

    connect(directTree, &QTreeWidget::currentItemChanged, this, &TCounterEdit::GroupFocused);
    connect(schetTree, &QTreeWidget::currentItemChanged, this, &TCounterEdit::MeterFocused);
    connect(directTree, &QTreeWidget::itemChanged, this, &TCounterEdit::Renamed);
    connect(schetTree, &QTreeWidget::itemChanged, this, &TCounterEdit::Renamed);
    connect(ctNames, &QComboBox::currentTextChanged, this, &SetDefaultMeterName);
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [] { OpenHelp(QStringLiteral("first-steps.html")); });
}

void TCounterEdit::CreateLayout()
{
    auto *groupTools = new QToolBar;
    connect(Tool(groupTools, QStyle::SP_FileDialogNewFolder,
                 Tr("htAddCounter", QStringLiteral("Добавить место установки прибора"))),
            &QAction::triggered, this, &TCounterEdit::AddCounter);
    connect(Tool(groupTools, QStyle::SP_DirHomeIcon,
                 Tr("htAddRootCounter", QStringLiteral("Добавить место установки прибора на корневой уровень"))),
            &QAction::triggered, this, &TCounterEdit::AddRootCounter);
    connect(Tool(groupTools, QStyle::SP_TrashIcon,
                 Tr("htDelCounter", QStringLiteral("Удалить место установки прибора, со всеми вложениями"))),
            &QAction::triggered, this, &TCounterEdit::DelCounter);

    auto *meterTools = new QToolBar;
    QAction *add = Tool(meterTools, QStyle::SP_FileIcon, Tr("htAddRealCounter", QStringLiteral("Добавить прибор")));
    QAction *del = Tool(meterTools, QStyle::SP_TrashIcon, Tr("htDelRealCounter", QStringLiteral("Удалить прибор")));
    auto *remember = new QAction(Tr("ceRemember", QStringLiteral("Запомнить")), this);
    connect(add, &QAction::triggered, this, &TCounterEdit::AddRealCounter);
    connect(del, &QAction::triggered, this, &TCounterEdit::DelRealCounter);
    connect(remember, &QAction::triggered, this, &TCounterEdit::Remember);
    connect(aPaste, &QAction::triggered, this, &TCounterEdit::Paste);
    schetTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    schetTree->addActions({add, del, remember, aPaste});

    auto *sides = new QSplitter;
    sides->addWidget(Column({groupTools, directTree}, 1));
    sides->addWidget(Column({meterTools, schetTree, ctNames}, 1));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sides, 1);
    layout->addLayout(ButtonRow({bClose}));
    resize(760, 520);
}

QTreeWidgetItem *TCounterEdit::NewGroupItem(qint64 id, const QString &name)
{
    auto *item = new QTreeWidgetItem({name});
    item->setData(0, ceIdRole, id);
    item->setData(0, ceNameRole, name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

QTreeWidgetItem *TCounterEdit::NewMeterItem(qint64 id, int kind, const QString &name, const QString &number)
{
    QTreeWidgetItem *item = NewGroupItem(id, name);
    item->setData(0, ceKindRole, kind);
    item->setData(0, ceNumberRole, number);
    item->setIcon(0, MeterIcon(ModelIcon(kind)));
    return item;
}

void TCounterEdit::LoadGroups()
{
    const QScopedValueRollback filling(FFilling, true);
    directTree->clear();
    QHash<qint64, QTreeWidgetItem *> added;
    for (const TCounterData &row : LoadCounters(FDataBase, QStringLiteral(" where a.type=?"), {int(mkGroup)})) {
        QTreeWidgetItem *item = NewGroupItem(row.ID, row.name);
        if (QTreeWidgetItem *parent = added.value(row.node))
            parent->addChild(item);
        else
            directTree->addTopLevelItem(item);
        added.insert(row.ID, item);
    }
    directTree->sortItems(0, Qt::AscendingOrder);
    directTree->expandAll();
}

void TCounterEdit::LoadMeters(qint64 group)
{
    const QScopedValueRollback filling(FFilling, true);
    schetTree->clear();
    for (const TCounterData &row : LoadCounters(FDataBase, QStringLiteral(" where a.node=? and a.type<>?"),
                                                {group, int(mkGroup)}))
        schetTree->addTopLevelItem(NewMeterItem(row.ID, row.ctype, row.name, row.number));
    schetTree->sortItems(0, Qt::AscendingOrder);
}

void TCounterEdit::Open(qint64 group, qint64 meter)
{
    LoadGroups();
    const auto find = [](QTreeWidget *tree, qint64 id) -> QTreeWidgetItem * {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, ceIdRole).toLongLong() == id)
                return *it;
        return nullptr;
    };
    if (QTreeWidgetItem *item = group ? find(directTree, group) : nullptr)
        directTree->setCurrentItem(item);
    else
        LoadMeters(0);
    if (QTreeWidgetItem *item = meter ? find(schetTree, meter) : nullptr) {
        schetTree->setCurrentItem(item);
        schetTree->setFocus();
    }
}

bool TCounterEdit::Execute(qint64 &group, qint64 meter)
{
    Open(group, meter);
    FShow();
    group = FMeter ? FMeter : FGroup;
    return FChanged;
}

void TCounterEdit::GroupFocused(QTreeWidgetItem *item)
{
    FGroup = item ? item->data(0, ceIdRole).toLongLong() : 0;
    FMeter = 0;
    LoadMeters(FGroup);
}

void TCounterEdit::MeterFocused(QTreeWidgetItem *item)
{
    if (item)
        FMeter = item->data(0, ceIdRole).toLongLong();
}

void TCounterEdit::StartRenaming(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->setCurrentItem(item);
    tree->scrollToItem(item);
    tree->editItem(item);
}

void TCounterEdit::Renamed(QTreeWidgetItem *item)
{
    if (FFilling)
        return;
    const auto store = [&](const QString &name) { RenameCounter(FDataBase, item->data(0, ceIdRole).toLongLong(), name); };
    if (const std::optional<QString> name = CommitRename(item, item->data(0, ceNameRole).toString(), FDataBase,
                                                         QStringLiteral("COUNTER"), FPrompt, store)) {
        item->setData(0, ceNameRole, *name);
        item->treeWidget()->sortItems(0, Qt::AscendingOrder);
        FChanged = true;
    }
}
