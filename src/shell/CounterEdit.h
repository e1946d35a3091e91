#pragma once

#include "views/Prompt.h"

#include <QDialog>

#include <functional>

class QAction;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCounterDB;

// The hierarchy editor: groups (places where meters are installed) on the
// left, the meters of the focused group on the right. Every change goes to
// the database at once; the caller reloads its tree when Execute reports a
// change.
class TCounterEdit : public QDialog {
public:
    explicit TCounterEdit(TCounterDB &db, QWidget *parent = nullptr);

    TCounterDB &FDataBase;
    TPrompt FPrompt;
    // Asked before meters are deleted: false when one of them may not go
    // now (it is being read); otherwise whoever shows them lets them go.
    std::function<bool(const QList<qint64> &meters)> FReleaseMeters;
    // Set while a deletion runs (the main window's pause of its minute
    // clock and of the option tree's schedule text); may be null.
    bool *FStopAutoReadTimer = nullptr;
    // Shows the dialog modally; replaceable so that tests drive it.
    std::function<void()> FShow;

    // Opens with group (0: none) and meter (0: none) focused; answers
    // whether anything changed, and in group the node to focus afterwards:
    // the meter focused last, else the group focused last.
    bool Execute(qint64 &group, qint64 meter);
    // What Execute does before showing the dialog.
    void Open(qint64 group, qint64 meter);
    bool Changed() const { return FChanged; }

    // Left toolbar.
    void AddCounter();
    void AddRootCounter();
    void DelCounter();
    // Right toolbar and its context menu.
    void AddRealCounter();
    void DelRealCounter();
    void Remember();
    void Paste();

    QTreeWidget *directTree, *schetTree;
    QComboBox *ctNames;
    QAction *aPaste;
    QPushButton *bClose;

private:
    void CreateLayout();
    void LoadGroups();
    void LoadMeters(qint64 group);
    void GroupFocused(QTreeWidgetItem *item);
    void MeterFocused(QTreeWidgetItem *item);
    void AddGroup(bool root);
    void Renamed(QTreeWidgetItem *item);
    // The focused item of tree once its deletion is confirmed; none after
    // "Ничего не выбрано" or a declined question.
    QTreeWidgetItem *ItemToDelete(QTreeWidget *tree, const QString &question, const QString &title);
    // Deletes meters and groups with all their rows, after whoever shows
    // the meters let them go; false when they may not go.
    bool DeleteNodes(const QString &name, const QList<qint64> &meters, const QList<qint64> &groups);
    QTreeWidgetItem *NewGroupItem(qint64 id, const QString &name);
    QTreeWidgetItem *NewMeterItem(qint64 id, int kind, const QString &name, const QString &number);
    void StartRenaming(QTreeWidget *tree, QTreeWidgetItem *item);

    qint64 FGroup = 0;        // focused group
    qint64 FMeter = 0;        // focused meter
    qint64 FRemembered = 0;   // meter to move
    bool FChanged = false;
    bool FFilling = false;    // items change without the user
};
