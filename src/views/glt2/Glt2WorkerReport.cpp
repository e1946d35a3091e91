// The HTML page of the GLT-2 view: what the grid shows, for the filter
// period, with the newest current values and the accumulated consumption.
#include "views/glt2/Glt2WorkerForm.h"

#include "services/glt2/Glt2HtmlReport.h"
#include "views/glt2/Glt2GridModel.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableView>

namespace {

// Moves both pickers by days without each reloading the grid.
void ShiftDays(QDateTimeEdit *from, QDateTimeEdit *to, int days)
{
    const QSignalBlocker blockFrom(from), blockTo(to);
    from->setDateTime(from->dateTime().addDays(days));
    to->setDateTime(to->dateTime().addDays(days));
}

void StartOfDay(QDateTimeEdit *picker)
{
    picker->setDateTime(QDateTime(picker->date(), QTime(0, 0)));
}

} // namespace

void TGLT2WorkerForm::GenerateHTMLReport(int EdSchType)
{
    if (!FData || !FDataBase)
        return;
    TGlt2HtmlPage page;
    page.Name = FData->name;
    page.Address = QString::number(FData->address);
    page.Number = FData->number;
    page.SystemsLine = Label3->text();
    page.SchemeLine = schemaInfo->text();
    page.Filter = cbFilter->isChecked();
    page.From = dtS->date();
    page.To = dtPO->date();
    page.Kind = FTType;
    page.CID = FData->ID;
    page.UnitMode = EdSchType;

    // The page shows every row a day later than it is stored, so it lists
    // the rows whose shown date falls inside the period.
    ShiftDays(dtS, dtPO, -1);
    LoadGridData();
    QList<int> shown;
    for (int c = 0; c < FModel->columnCount(); ++c)
        if (!cTree->isColumnHidden(c)) {
            shown << c;
            page.Captions << FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            page.Positions << c + 1;
        }
    for (int r = 0; r < FModel->rowCount(); ++r) {
        QStringList cells;
        for (int c : shown)
            cells << FModel->CellText(r, c);
        page.Rows << cells;
    }
    ShiftDays(dtS, dtPO, +1);
    LoadGridData();

    page.Accum = cbAccum->isChecked();
    if (page.Accum) {
        StartOfDay(dtSAccum);
        StartOfDay(dtPOAccum);
        page.AccumFrom = dtSAccum->dateTime();
        page.AccumTo = dtPOAccum->dateTime();
    }
    const QString file = SaveHtmlReport(Glt2HtmlLines(page, *FDataBase));
    if (!file.isEmpty())
        OpenFile(file);
}
