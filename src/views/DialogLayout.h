#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TCounterDB;
struct TPrompt;

// Pieces the small dialogs share.

// The buttons at the right, as a dialog ends.
QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons);
// Widgets one above the other without margins (a side of a two-sided
// dialog); the one at stretch takes the height left.
QWidget *Column(const QList<QWidget *> &widgets, int stretch = -1);

// A picker of rows: its toolbar above the one-level list, the buttons
// "Выбор" and "Отмена" below. "Отмена" rejects; "Выбор" and a double
// click on a row run onChoose.
void ListDialogLayout(QDialog *dialog, QToolBar *tools, QTreeWidget *list, QPushButton *bChoose,
                      QPushButton *bCancel, const std::function<void()> &onChoose);

// Focuses the row at index of a one-level list, or its first row when
// index is -1 (the row asked for is not in the list).
void FocusRowOrFirst(QTreeWidget *list, int index);

// Commits an in-place rename of item, whose stored name is stored: the
// name typed, fitted to the NAME column of table, goes to store; the item
// then shows what is stored, also when the name was refused or storing
// failed. Answers the name stored; none when it was the same or refused.
std::optional<QString> CommitRename(QTreeWidgetItem *item, const QString &stored, TCounterDB &db, const QString &table,
                                    const TPrompt &prompt, const std::function<void(const QString &name)> &store);
