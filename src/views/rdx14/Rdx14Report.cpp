// The HTML page of the RDX-14 view: what the grid shows, with the newest
// current values.
#include "views/rdx14/Rdx14Form.h"

#include "services/rdx14/Rdx14HtmlReport.h"
#include "services/HtmlReportFile.h"
#include "views/PeriodBox.h"
#include "views/rdx14/Rdx14GridModel.h"

void Trdx14Form::GenerateHTMLReport(int)
{
    // Without the device record or the database, no report is written.
    if (!FData || !FDataBase)
        return;
    TRdx14HtmlPage page;
    page.Name = FData->name;
    page.Address = QString::number(FData->address);
    page.Number = FData->number;
    page.Filter = GroupBox1->Checked();
    page.From = GroupBox1->From();
    page.To = GroupBox1->To();
    page.CID = FData->ID;
    page.Work = FWorkConfig;
    QList<int> shown;
    for (int c = 0; c < FModel->columnCount(); ++c)
        if (FModel->Columns()[c].FVisible != 0) {
            shown << c;
            page.Captions << FModel->Caption(c);
            // Positions are one-based: model column 0 is reported as 1.
            page.Positions << c + 1;
        }
    for (int r = 0; r < FModel->rowCount(); ++r) {
        QStringList cells;
        for (int c : shown)
            cells << FModel->CellText(r, c);
        page.Rows << cells;
    }
    // An empty name means nothing was saved; the file is opened only when an OpenFile handler is
    // set.
    const QString file = SaveHtmlReport(Rdx14HtmlLines(page, *FDataBase));
    if (!file.isEmpty() && OpenFile)
        OpenFile(file);
}
