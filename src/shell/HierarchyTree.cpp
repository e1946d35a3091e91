#include "shell/HierarchyTree.h"

#include "core/MeterKinds.h"
#include "shell/MeterIcons.h"
#include "storage/CounterRows.h"

#include <QHeaderView>
#include <QStandardItemModel>

#include <functional>

namespace {

enum TRole { IdRole = Qt::UserRole + 1, NameRole };

const QColor kMeterColour(0x00, 0x65, 0x24);   // stored as 2385152 (0x00BBGGRR)

// Visits every item below root in tree order.
void Walk(QStandardItem *root, const std::function<void(QStandardItem *)> &visit)
{
    for (int row = 0; row < root->rowCount(); ++row) {
        QStandardItem *item = root->child(row);
        visit(item);
        Walk(item, visit);
    }
}

bool IsInside(const QStandardItem *item, const QStandardItem *ancestor)
{
    for (; item; item = item->parent())
        if (item == ancestor)
            return true;
    return false;
}

} // namespace

THierarchyTree::THierarchyTree(QWidget *parent)
    : QTreeView(parent), FModel(new QStandardItemModel(this))
{
    setModel(FModel);
    setHeaderHidden(true);
    setEditTriggers(NoEditTriggers);
    setUniformRowHeights(true);
    FModel->setSortRole(NameRole);
    connect(FModel, &QStandardItemModel::itemChanged, this, &THierarchyTree::CheckChanged);
}

// A node's check state passes down to every descendant; a parent shows
// whether all, none or some of its children are checked.
void THierarchyTree::CheckChanged(QStandardItem *item)
{
    if (FCascading)
        return;
    FCascading = true;
    const Qt::CheckState state = item->checkState();
    if (state != Qt::PartiallyChecked)
        Walk(item, [state](QStandardItem *child) { child->setCheckState(state); });
    for (QStandardItem *parent = item->parent(); parent; parent = parent->parent()) {
        int checked = 0, unchecked = 0;
        for (int row = 0; row < parent->rowCount(); ++row) {
            checked += parent->child(row)->checkState() == Qt::Checked;
            unchecked += parent->child(row)->checkState() == Qt::Unchecked;
        }
        parent->setCheckState(checked == parent->rowCount()     ? Qt::Checked
                              : unchecked == parent->rowCount() ? Qt::Unchecked
                                                                : Qt::PartiallyChecked);
    }
    FCascading = false;
}

QString THierarchyTree::DisplayText(const TCounterData &record)
{
    if (!MeterKind(record.ctype).showsAddress)
        return record.name;
    return QStringLiteral("%1 [%2: %3]").arg(record.name).arg(record.address).arg(record.number);
}

QStandardItem *THierarchyTree::NewItem(const PCounterData &record) const
{
    auto *item = new QStandardItem(DisplayText(*record));
    item->setData(QVariant::fromValue(record->ID), IdRole);
    item->setData(record->name, NameRole);
    item->setCheckable(true);
    if (!IsGroup(record->ctype)) {
        QFont font = this->font();
        font.setBold(true);
        item->setFont(font);
        item->setForeground(kMeterColour);
        item->setIcon(MeterIcon(ModelIcon(record->ctype)));
    }
    return item;
}

void THierarchyTree::Clear()
{
    FModel->clear();
    FRecords.clear();
}

void THierarchyTree::Load(TCounterDB &db, const QString &filter)
{
    Clear();
    QHash<qint64, QStandardItem *> added;
    for (const TCounterData &row : LoadCounters(db, filter)) {
        auto record = std::make_shared<TCounterData>();
        if (IsGroup(row.ctype)) {
            record->ID = row.ID;
            record->name = row.name;
        } else {
            *record = row;
        }
        QStandardItem *parent = row.node != 0 ? added.value(row.node) : nullptr;
        QStandardItem *item = NewItem(record);
        (parent ? parent : FModel->invisibleRootItem())->appendRow(item);
        added.insert(row.ID, item);
        FRecords.insert(row.ID, record);
    }
    MoveMetersToTheirGroups();
    expandAll();
}

// A meter listed before its group (a group of larger ID) goes under it now.
void THierarchyTree::MoveMetersToTheirGroups()
{
    QList<QStandardItem *> order;
    Walk(FModel->invisibleRootItem(), [&](QStandardItem *item) { order << item; });
    for (QStandardItem *item : order) {
        const PCounterData record = FRecords.value(item->data(IdRole).toLongLong());
        if (!record || IsGroup(record->ctype) || record->node == 0)
            continue;
        QStandardItem *target = FindItem(record->node);
        QStandardItem *parent = item->parent() ? item->parent() : FModel->invisibleRootItem();
        if (!target || target == parent || IsInside(target, item))
            continue;
        target->insertRow(0, parent->takeRow(item->row()));
    }
}

QStandardItem *THierarchyTree::FindItem(qint64 id) const
{
    QStandardItem *found = nullptr;
    Walk(FModel->invisibleRootItem(), [&](QStandardItem *item) {
        if (!found && item->data(IdRole).toLongLong() == id)
            found = item;
    });
    return found;
}

void THierarchyTree::Sort()
{
    FModel->sort(0);
}

PCounterData THierarchyTree::Record(qint64 id) const
{
    return FRecords.value(id);
}

PCounterData THierarchyTree::FocusedRecord() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? Record(index.data(IdRole).toLongLong()) : nullptr;
}

void THierarchyTree::FocusNode(qint64 id)
{
    QStandardItem *item = FindItem(id);
    if (!item) {
        scrollToTop();
        return;
    }
    setCurrentIndex(item->index());
    scrollTo(item->index());
}

void THierarchyTree::RefreshNode(const TCounterData &record)
{
    if (QStandardItem *item = FindItem(record.ID))
        item->setText(DisplayText(record));
}

QList<PCounterData> THierarchyTree::Meters(bool checkedOnly) const
{
    QList<PCounterData> meters;
    Walk(FModel->invisibleRootItem(), [&](QStandardItem *item) {
        const PCounterData record = Record(item->data(IdRole).toLongLong());
        if (record && !IsGroup(record->ctype) && (!checkedOnly || item->checkState() == Qt::Checked))
            meters << record;
    });
    return meters;
}

void THierarchyTree::CheckMeters(const QList<qint64> &ids)
{
    for (qint64 id : ids)
        if (QStandardItem *item = FindItem(id))
            item->setCheckState(Qt::Checked);
}

bool THierarchyTree::AnyChecked() const
{
    bool any = false;
    Walk(FModel->invisibleRootItem(), [&](QStandardItem *item) { any = any || item->checkState() == Qt::Checked; });
    return any;
}
