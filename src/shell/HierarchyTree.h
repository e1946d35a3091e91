#pragma once

#include "core/CounterData.h"

#include <QHash>
#include <QTreeView>

class QStandardItem;
class QStandardItemModel;
class TCounterDB;

// The hierarchy of sites and meters: one node per row of COUNTER, with a
// check box that passes its state down to every descendant. The tree owns
// the meter records; a reload makes new ones, so a view still holding an old
// record keeps it.
class THierarchyTree : public QTreeView {
public:
    explicit THierarchyTree(QWidget *parent = nullptr);

    // Loads the rows (filter as for LoadCounters) and expands every node.
    void Load(TCounterDB &db, const QString &filter = QString());
    void Clear();
    // Orders the siblings of every node by name, by character code.
    void Sort();

    // The record of a node; null when there is none.
    PCounterData Record(qint64 id) const;
    // The focused node's record; null when nothing is focused.
    PCounterData FocusedRecord() const;
    // Focuses the node of id and scrolls it into view; the top when absent.
    void FocusNode(qint64 id);
    // Shows a record's node again after the record changed.
    void RefreshNode(const TCounterData &record);

    // Every meter in tree order, or only the checked ones.
    QList<PCounterData> Meters(bool checkedOnly) const;
    bool AnyChecked() const;
    // Checks the meters of these IDs (their groups follow).
    void CheckMeters(const QList<qint64> &ids);
    QStandardItemModel *Model() const { return FModel; }

    // The text a node shows.
    static QString DisplayText(const TCounterData &record);

private:
    QStandardItem *NewItem(const PCounterData &record) const;
    QStandardItem *FindItem(qint64 id) const;
    void MoveMetersToTheirGroups();
    void CheckChanged(QStandardItem *item);

    QStandardItemModel *FModel;
    QHash<qint64, PCounterData> FRecords;
    bool FCascading = false;
};
