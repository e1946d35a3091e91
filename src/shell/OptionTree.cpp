#include "shell/OptionTree.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "services/CounterOptions.h"
#include "shell/IntervalDialog.h"
#include "shell/OptionEditor.h"
#include "storage/MeterLookups.h"

#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

TOptionTree::TOptionTree(QWidget *parent)
    : QWidget(parent), FLabel(new QLabel), optionTree(new QTreeWidget), FEditor(new TOptionEditor(this))
{
    QFont bold = FLabel->font();
    bold.setBold(true);
    FLabel->setFont(bold);
    optionTree->setColumnCount(2);
    optionTree->setRootIsDecorated(false);
    optionTree->setItemDelegate(FEditor);
    optionTree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                                | QAbstractItemView::EditKeyPressed);
    optionTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FLabel);
    layout->addWidget(optionTree, 1);
    ApplyTexts();
}

void TOptionTree::ApplyTexts()
{
    optionTree->setHeaderLabels({Tr("mfParam", QStringLiteral("Параметр")), Tr("mfValue", QStringLiteral("Значение"))});
    // The model's name and the named values (parity, line type …) change too.
    Build(FRecord);
}

void TOptionTree::Build(const PCounterData &record)
{
    optionTree->clear();
    FLabel->clear();
    FRecord = record && !IsGroup(record->ctype) ? record : nullptr;
    if (!FRecord)
        return;
    FLabel->setText(u'[' + ModelName(FRecord->ctype) + QStringLiteral("]   ") + FRecord->name);
    for (int index : OptionRows(*FRecord)) {
        auto *row = new QTreeWidgetItem(optionTree);
        row->setData(0, Qt::UserRole, index);
        row->setText(0, OptionName(index));
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        if (FDataBase)
            row->setText(1, OptionText(*FDataBase, *FRecord, index));
    }
}

QString TOptionTree::Label() const
{
    return FLabel->text();
}

QTreeWidgetItem *TOptionTree::Row(int index) const
{
    for (int i = 0; i < optionTree->topLevelItemCount(); ++i)
        if (IndexOf(optionTree->topLevelItem(i)) == index)
            return optionTree->topLevelItem(i);
    return nullptr;
}

int TOptionTree::IndexOf(const QTreeWidgetItem *row)
{
    return row ? row->data(0, Qt::UserRole).toInt() : -1;
}

void TOptionTree::AcceptText(QTreeWidgetItem *row, const QString &text)
{
    const int index = IndexOf(row);
    if (!FRecord || !FDataBase || index == opInterval || index == opLineID)
        return;
    row->setText(1, text);
    try {
        ApplyOption(*FDataBase, *FRecord, index, text);
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
    if (index == opNumber)
        row->setText(1, FRecord->number);
    if (OnRecordChanged)
        OnRecordChanged();
    // The rows follow the new line type; the editor that committed is still
    // on its way out, so the list is rebuilt after it.
    if (index == opLineType)
        QTimer::singleShot(0, this, [this, record = FRecord] {
            if (record == FRecord)
                Build(record);
        });
}

void TOptionTree::ChooseModem(const TModemChoice &modem)
{
    if (!FRecord || !FDataBase)
        return;
    if (QTreeWidgetItem *row = Row(opLineID))
        row->setText(1, modem.name);
    try {
        SetModem(*FDataBase, *FRecord, modem.ID);
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
}

QString TOptionTree::EditSchedule()
{
    if (!FRecord || !FDataBase)
        return {};
    TotInterval dialog(*FDataBase, {FRecord->ID}, this);
    dialog.exec();
    return ScheduleText();
}

QString TOptionTree::ScheduleText() const
{
    if (!FRecord || !FDataBase || (FStopAutoReadTimer && *FStopAutoReadTimer))
        return {};
    try {
        return GetIntervalText(*FDataBase, FRecord->ID);
    } catch (const std::exception &) {
        return {};   // painting goes on; the statement's failure shows elsewhere
    }
}
