#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Paints an item with the text `shown` makes of it, while its in-place
// editor gets the name as stored (with its blanks, without a number).
class TNameDelegate : public QStyledItemDelegate {
public:
    TNameDelegate(std::function<QString(const QModelIndex &)> shown, QObject *parent);
    // The text the item shows.
    QString Shown(const QModelIndex &index) const { return FShown(index); }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    std::function<QString(const QModelIndex &)> FShown;
};
