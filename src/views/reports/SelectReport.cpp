/*
 * Lists the report templates of one family and returns the ID of the one chosen. Execute loads the
 * rows from the database and focuses the row whose ID equals FRetvalue; Choose overwrites
 * FRetvalue with the focused row, while cancelling leaves it as it came in. The toolbar commands
 * open the designer or delete a template and then reload the list.
 */
#include "views/reports/SelectReport.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "reports/ReportFolders.h"
#include "views/DialogLayout.h"
#include "views/reports/TemplateDesign.h"

#include <QFile>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

TSelectReport::TSelectReport(QWidget *parent)
    : QDialog(parent), FPrompt(MessageBoxes(this)), List(new QTreeWidget),
      bChoose(new QPushButton(Tr("sdChoose", QStringLiteral("Выбор")))),
      bCancel(new QPushButton(Tr("sdCancel", QStringLiteral("Отмена"))))
{
    setWindowTitle(Tr("srTitle", QStringLiteral("Выбор отчета")));
    auto *tools = new QToolBar;
    // Adds a toolbar action with a standard style icon and ties it to a member command.
    const auto tool = [&](QStyle::StandardPixmap icon, const QString &hint, void (TSelectReport::*command)()) {
        connect(tools->addAction(style()->standardIcon(icon), hint), &QAction::triggered, this, command);
    };
    tool(QStyle::SP_FileIcon, Tr("srNew", QStringLiteral("Новый отчет")), &TSelectReport::NewTemplate);
    tool(QStyle::SP_FileDialogDetailedView, Tr("srEdit", QStringLiteral("Редактировать отчет")),
         &TSelectReport::EditTemplate);
    tool(QStyle::SP_TrashIcon, Tr("srDelete", QStringLiteral("Удалить отчет")), &TSelectReport::DeleteTemplate);

    ListDialogLayout(this, tools, List, bChoose, bCancel, [this] { Choose(); });
}

qint64 TSelectReport::Execute()
{
    LoadList();
    exec();
    return FRetvalue;
}

void TSelectReport::LoadList()
{
    List->clear();
    List->setHeaderLabels({Tr("srName", QStringLiteral("Название"))});
    List->setColumnWidth(0, 600);
    // FRows is replaced on each load; item i of the tree shows FRows[i].
    FRows = LoadReportRows(*FDataBase, FReportType);
    int focus = -1;
    for (int i = 0; i < FRows.size(); ++i) {
        new QTreeWidgetItem(List, {FRows[i].Name});
        // The first row with the incoming ID is focused; focus stays -1 when none matches.
        if (focus < 0 && FRows[i].ID == FRetvalue)
            focus = i;
    }
    FocusRowOrFirst(List, focus);
}

const TReportRow *TSelectReport::FocusedRow() const
{
    const int index = List->currentItem() ? List->indexOfTopLevelItem(List->currentItem()) : -1;
    // Null when no item is current or its position falls outside FRows.
    return index >= 0 && index < FRows.size() ? &FRows[index] : nullptr;
}

void TSelectReport::Choose()
{
    // With no row focused the dialog still closes, keeping the incoming ID.
    if (const TReportRow *row = FocusedRow())
        FRetvalue = row->ID;
    accept();
}

void TSelectReport::NewTemplate()
{
    DesignTemplate(QString(), FReportType, *FDataBase, this);
    LoadList();
}

void TSelectReport::EditTemplate()
{
    const TReportRow *row = FocusedRow();
    if (!row) {
        // Only logged here, while deleting with nothing focused asks through FPrompt.
        Log().Add(Tr("hmSelectReport", QStringLiteral("Выберите отчет, пожалуйста.")));
        return;
    }
    DesignTemplate(row->Path, FReportType, *FDataBase, this);
    LoadList();
}

void TSelectReport::DeleteTemplate()
{
    const TReportRow *row = FocusedRow();
    if (!row) {
        NothingChosen(FPrompt);
        return;
    }
    if (!ConfirmDeletion(FPrompt, Tr("ncDelReport", QStringLiteral("Удалить отчет \"")), row->Name,
                         Tr("ncDeletingReport", QStringLiteral("Удаление отчета"))))
        return;
    // Only a file inside the templates folder is removed; a row whose file
    // is gone already is removed alone.
    const QString path = TemplatePath(row->Path);
    if (!path.isEmpty())
        QFile::remove(path);
    // The database row goes whether or not a file was removed.
    DeleteReportRow(*FDataBase, row->ID);
    LoadList();
}
