#pragma once

#include "storage/ReferenceLists.h"
#include "views/Prompt.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCounterDB;

// The picker of a reference list (OBSLORG, TEPLOORG or ISTOCHNIK): shows its
// rows, adds, renames and deletes them, and answers the row chosen.
//
//   TSelectData picker(this);
//   picker.FDataBase = db; picker.SetTitle(...); picker.FTable = "OBSLORG";
//   picker.FRetvalue = current;   // focused on opening
//   if (picker.Execute() != 0) ... picker.FNodeData->Name
class TSelectData : public QDialog {
public:
    explicit TSelectData(QWidget *parent = nullptr);

    TCounterDB *FDataBase = nullptr;
    qint64 FRetvalue = 0;             // on entry the row to focus; on return the one chosen
    QString FTitle;                   // the list's header; SetTitle names the dialog
    QString FTable;
    const TDatasData *FNodeData = nullptr;   // the row chosen; none until one is
    TPrompt FPrompt;

    void SetTitle(const QString &title);
    // Loads the list, shows the dialog and answers FRetvalue (0: none chosen).
    qint64 Execute();
    void LoadList();

    // The commands: "Выбор", the three toolbar buttons.
    void Choose();
    void AddRow();
    void RenameRow();
    void DeleteRow();

    QTreeWidget *List;
    QPushButton *bChoose, *bCancel;

private:
    void Edited(QTreeWidgetItem *item);
    QTreeWidgetItem *NewItem(const TDatasData &row);
    TDatasData *RowOf(const QTreeWidgetItem *item);

    QList<TDatasData> FRows;   // parallel to the items
    TDatasData FChosen;
    bool FFilling = false;
};
