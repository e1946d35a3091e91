#pragma once

#include "core/CounterData.h"
#include "services/reports/SubscriberCards.h"
#include "views/Prompt.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class TCounterDB;

// "Выбор отчета": the templates of one family (REPORTS.REPORTTYPE: 1 the
// GLT-2 Form 2 templates, 2 those of the ZMV-1 cards). The user picks one,
// or creates, edits or deletes one in the report designer.
//
//   TSelectReport select(this);
//   select.FDataBase = db; select.FReportType = 1; select.FRetvalue = current;
//   const qint64 chosen = select.Execute();   // current when cancelled
class TSelectReport : public QDialog {
public:
    explicit TSelectReport(QWidget *parent = nullptr);

    TCounterDB *FDataBase = nullptr;
    int FReportType = 1;
    qint64 FRetvalue = 0;   // on entry the template to focus; on return the one chosen
    PCounterData FData;     // the meter whose report the template serves
    TPrompt FPrompt;

    qint64 Execute();
    void LoadList();

    // "Выбор" and the three toolbar commands.
    void Choose();
    void NewTemplate();
    void EditTemplate();
    void DeleteTemplate();

    QTreeWidget *List;
    QPushButton *bChoose, *bCancel;

private:
    const TReportRow *FocusedRow() const;

    QList<TReportRow> FRows;   // parallel to the items
};
