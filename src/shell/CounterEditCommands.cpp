// The commands of the hierarchy editor: adding, deleting and moving groups
// and meters.

#include "shell/CounterEdit.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "services/NewMeter.h"
#include "shell/BackgroundWork.h"
#include "shell/CounterEditItems.h"
#include "storage/Deletion.h"
#include "storage/Hierarchy.h"

#include <QComboBox>
#include <QScopedValueRollback>
#include <QTreeWidget>

namespace {

// Groups nest at most this deep (a top-level group is level 1).
constexpr int kMaxLevel = 5;

int Level(const QTreeWidgetItem *item)
{
    int level = 0;
    for (; item; item = item->parent())
        ++level;
    return level;
}

} // namespace

void TCounterEdit::AddCounter() { AddGroup(false); }

void TCounterEdit::AddRootCounter() { AddGroup(true); }

void TCounterEdit::AddGroup(bool root)
{
    QTreeWidgetItem *focused = directTree->currentItem();
    if (Level(focused) >= kMaxLevel)
        return;
    QTreeWidgetItem *parent = root ? nullptr : focused;
    const QString name = Tr("ncNewName", QStringLiteral("Новое место"));
    const qint64 id = InsertGroup(FDataBase, name, parent ? parent->data(0, ceIdRole).toLongLong() : 0);
    FChanged = true;
    QTreeWidgetItem *item = NewGroupItem(id, name);
    {
        const QScopedValueRollback filling(FFilling, true);
        if (parent) {
            parent->addChild(item);
            parent->setExpanded(true);
        } else {
            directTree->addTopLevelItem(item);
        }
    }
    StartRenaming(directTree, item);
}

void TCounterEdit::AddRealCounter()
{
    const QString name = ctNames->currentText();
    const int kind = ctNames->currentData().toInt();
    const qint64 id = AddMeter(FDataBase, name, FGroup, kind);
    FChanged = true;
    QTreeWidgetItem *item = NewMeterItem(id, kind, name, QStringLiteral("0"));
    {
        const QScopedValueRollback filling(FFilling, true);
        schetTree->addTopLevelItem(item);
    }
    StartRenaming(schetTree, item);
}

bool TCounterEdit::DeleteNodes(const QString &name, const QList<qint64> &meters, const QList<qint64> &groups)
{
    if (FReleaseMeters && !FReleaseMeters(meters)) {
        FPrompt.Warn(Tr("ceReading", QStringLiteral("Прибор сейчас читается: сначала остановите чтение.")),
                     Tr("ncDeleting", QStringLiteral("Удаление")));
        return false;
    }
    bool notPaused = false;
    const QScopedValueRollback paused(FStopAutoReadTimer ? *FStopAutoReadTimer : notPaused, true);
    qint64 rows = 0;
    RunWithProgress(this, Tr("ncDeleting", QStringLiteral("Удаление")) + QStringLiteral(": ") + name,
                    [&](const TProgress &progress) { rows = DeleteCounters(FDataBase, meters, groups, progress); });
    FChanged = true;
    Log().Add(Tr("ceDeleted", QStringLiteral("Удалено \"%1\": приборов %2, записей %3.")).arg(name).arg(meters.size()).arg(rows));
    return true;
}

QTreeWidgetItem *TCounterEdit::ItemToDelete(QTreeWidget *tree, const QString &question, const QString &title)
{
    QTreeWidgetItem *item = tree->currentItem();
    if (!item) {
        NothingChosen(FPrompt);
        return nullptr;
    }
    return ConfirmDeletion(FPrompt, question, item->text(0).trimmed(), title) ? item : nullptr;
}

void TCounterEdit::DelCounter()
{
    QTreeWidgetItem *item = ItemToDelete(directTree, Tr("ncDelVetka", QStringLiteral("Удалить ветку \"")),
                                         Tr("ncDeletingVetka", QStringLiteral("Удаление ветки")));
    if (!item)
        return;
    const TSubtree subtree = GroupSubtree(FDataBase, item->data(0, ceIdRole).toLongLong());
    if (!DeleteNodes(item->text(0).trimmed(), subtree.Meters, subtree.Groups))
        return;
    delete item;   // the group focused next shows its meters
    if (!directTree->currentItem())
        GroupFocused(nullptr);
}

void TCounterEdit::DelRealCounter()
{
    QTreeWidgetItem *item = ItemToDelete(schetTree, Tr("ncDelPribor", QStringLiteral("Удалить прибор \"")),
                                         Tr("ncDeletingPribor", QStringLiteral("Удаление прибора")));
    if (!item)
        return;
    const qint64 id = item->data(0, ceIdRole).toLongLong();
    if (!DeleteNodes(item->text(0).trimmed(), {id}, {}))
        return;
    if (FRemembered == id)
        FRemembered = 0;
    delete item;
    if (!schetTree->currentItem())
        FMeter = 0;
}

void TCounterEdit::Remember()
{
    const QTreeWidgetItem *item = schetTree->currentItem();
    if (!item) {
        NothingChosen(FPrompt);
        return;
    }
    FRemembered = item->data(0, ceIdRole).toLongLong();
    aPaste->setEnabled(true);
}

void TCounterEdit::Paste()
{
    if (!FRemembered || !directTree->currentItem())
        return;
    MoveCounter(FDataBase, FRemembered, FGroup);
    FChanged = true;
    LoadMeters(FGroup);
}
