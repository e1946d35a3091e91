#include "views/SelectData.h"

#include "core/LanguageManager.h"
#include "views/DialogLayout.h"
#include "views/NameDelegate.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

namespace {

const QColor kOddRows(218, 239, 249);

} // namespace

TSelectData::TSelectData(QWidget *parent)
    : QDialog(parent), FPrompt(MessageBoxes(this)), List(new QTreeWidget), bChoose(new QPushButton(Tr("sdChoose", QStringLiteral("Выбор")))),
      bCancel(new QPushButton(Tr("sdCancel", QStringLiteral("Отмена"))))
{
    List->setAlternatingRowColors(true);
    QPalette palette = List->palette();
    palette.setColor(QPalette::AlternateBase, kOddRows);
    List->setPalette(palette);
    List->setItemDelegate(new TNameDelegate([](const QModelIndex &index) { return index.data().toString().trimmed(); },
                                            List));

    auto *tools = new QToolBar;
    const auto tool = [&](QStyle::StandardPixmap icon, const QString &hint, void (TSelectData::*command)()) {
        connect(tools->addAction(style()->standardIcon(icon), hint), &QAction::triggered, this, command);
    };
    tool(QStyle::SP_FileDialogNewFolder, Tr("sdAdd", QStringLiteral("Добавить")), &TSelectData::AddRow);
    tool(QStyle::SP_FileDialogDetailedView, Tr("sdRename", QStringLiteral("Переименовать")), &TSelectData::RenameRow);
    tool(QStyle::SP_TrashIcon, Tr("sdDelete", QStringLiteral("Удалить")), &TSelectData::DeleteRow);

    ListDialogLayout(this, tools, List, bChoose, bCancel, [this] { Choose(); });
    connect(List, &QTreeWidget::itemChanged, this, &TSelectData::Edited);
}

void TSelectData::SetTitle(const QString &title)
{
    setWindowTitle(title);
}

qint64 TSelectData::Execute()
{
    LoadList();
    exec();
    return FRetvalue;
}

QTreeWidgetItem *TSelectData::NewItem(const TDatasData &row)
{
    auto *item = new QTreeWidgetItem(List, {row.Name});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

TDatasData *TSelectData::RowOf(const QTreeWidgetItem *item)
{
    const int index = item ? List->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)) : -1;
    return index >= 0 && index < FRows.size() ? &FRows[index] : nullptr;
}

void TSelectData::LoadList()
{
    FFilling = true;
    List->clear();
    List->setHeaderLabels({FTitle});
    List->setColumnWidth(0, 600);
    FRows = LoadReferenceList(*FDataBase, FTable);
    int focus = -1;
    for (int i = 0; i < FRows.size(); ++i) {
        NewItem(FRows[i]);
        if (focus < 0 && FRows[i].ID == FRetvalue)
            focus = i;
    }
    FocusRowOrFirst(List, focus);
    FFilling = false;
}

void TSelectData::Choose()
{
    if (const TDatasData *row = RowOf(List->currentItem())) {
        FChosen = *row;
        FNodeData = &FChosen;
        FRetvalue = row->ID;
    }
    accept();
}

void TSelectData::AddRow()
{
    const TDatasData row{AddReferenceRow(*FDataBase, FTable), QString()};
    FFilling = true;
    FRows << row;
    QTreeWidgetItem *item = NewItem(row);
    FFilling = false;
    List->setCurrentItem(item);
    List->scrollToItem(item);
    List->editItem(item);
}

void TSelectData::RenameRow()
{
    if (QTreeWidgetItem *item = List->currentItem())
        List->editItem(item);
}

void TSelectData::Edited(QTreeWidgetItem *item)
{
    TDatasData *row = RowOf(item);
    if (FFilling || !row)
        return;
    const auto store = [&](const QString &name) { RenameReferenceRow(*FDataBase, FTable, row->ID, name); };
    if (const std::optional<QString> name = CommitRename(item, row->Name, *FDataBase, FTable, FPrompt, store))
        row->Name = *name;
}

void TSelectData::DeleteRow()
{
    const TDatasData *row = RowOf(List->currentItem());
    if (!row) {
        NothingChosen(FPrompt);
        return;
    }
    if (!ConfirmDeletion(FPrompt, Tr("ncDel", QStringLiteral("Удалить \"")), row->Name.trimmed(),
                         Tr("ncDeleting", QStringLiteral("Удаление"))))
        return;
    DeleteReferenceRow(*FDataBase, FTable, row->ID);
    LoadList();
}
