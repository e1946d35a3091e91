#include "views/NameDelegate.h"

TNameDelegate::TNameDelegate(std::function<QString(const QModelIndex &)> shown, QObject *parent)
    : QStyledItemDelegate(parent), FShown(std::move(shown))
{
}

void TNameDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = FShown(index);
}
