#include "views/DialogLayout.h"

#include "views/Prompt.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

void ListDialogLayout(QDialog *dialog, QToolBar *tools, QTreeWidget *list, QPushButton *bChoose,
                      QPushButton *bCancel, const std::function<void()> &onChoose)
{
    bChoose->setDefault(true);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(tools);
    layout->addWidget(list);
    layout->addLayout(ButtonRow({bChoose, bCancel}));
    dialog->resize(640, 420);
    QObject::connect(bChoose, &QPushButton::clicked, dialog, onChoose);
    QObject::connect(bCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, dialog, onChoose);
}

void FocusRowOrFirst(QTreeWidget *list, int index)
{
    if (QTreeWidgetItem *item = list->topLevelItem(index >= 0 ? index : 0))
        list->setCurrentItem(item);
}

QWidget *Column(const QList<QWidget *> &widgets, int stretch)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < widgets.size(); ++i)
        layout->addWidget(widgets[i], i == stretch ? 1 : 0);
    return column;
}

std::optional<QString> CommitRename(QTreeWidgetItem *item, const QString &stored, TCounterDB &db, const QString &table,
                                    const TPrompt &prompt, const std::function<void(const QString &name)> &store)
{
    const QString typed = item->text(0);
    if (typed == stored)
        return std::nullopt;
    const std::optional<QString> name = FitName(db, table, QStringLiteral("NAME"), typed, prompt);
    const QSignalBlocker quiet(item->treeWidget());
    item->setText(0, stored);
    if (!name)
        return std::nullopt;
    store(*name);
    item->setText(0, *name);
    return name;
}
