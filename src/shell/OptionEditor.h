#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class TCounterDB;
class TOptionTree;

// The in-place editor of the option tree's value cells: a drop-down list
// for settings chosen from names, a text box for typed values, the schedule
// text with a "..." button that opens the schedule dialog. Enter accepts,
// Escape cancels, Up and Down move to the row above or below (unless a
// drop-down list is open).
class TOptionEditor : public QStyledItemDelegate {
public:
    explicit TOptionEditor(TOptionTree *tree);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // The editor of a parameter index; null for one that is not edited.
    QWidget *PrepareEdit(int index, QWidget *parent) const;
    QWidget *ScheduleEditor(QWidget *parent) const;
    void MoveTo(QWidget *editor, int step);

    TOptionTree *FTree;
    mutable QPointer<QWidget> FEdit;   // the editor shown
    mutable int FNode = -1;            // its row
    mutable int FColumn = -1;
};
