// The reports of the GLT-2 view: the HTML page (what the grid shows, for
// the filter period, with the newest current values and the accumulated
// consumption) and the printed reports over the accumulated period.
#include "views/glt2/Glt2WorkerForm.h"

#include "core/DateText.h"
#include "services/glt2/Glt2GridRows.h"
#include "services/glt2/Glt2HtmlReport.h"
#include "services/reports/Reports.h"
#include "views/glt2/Glt2DataPane.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/glt2/Glt2InfoTree.h"
#include "views/PeriodBox.h"
#include "views/reports/ViewReport.h"

#include <QComboBox>
#include <QLabel>

namespace {

// The page shows every row a day later than it is stored, so it lists the
// rows whose shown date falls inside the period.
std::optional<TGridPeriod> DayEarlier(std::optional<TGridPeriod> period)
{
    if (period) {
        period->From = period->From.addDays(-1);
        period->To = period->To.addDays(-1);
    }
    return period;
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
    page.Filter = FFilter->Checked();
    page.From = FFilter->From();
    page.To = FFilter->To();
    page.Kind = FPane->Table();
    page.CID = FData->ID;
    page.UnitMode = EdSchType;

    // The columns and their visibility are the grid's; the rows are those of
    // the page's own period.
    TGlt2GridModel model;
    model.CaptionOf = Model()->CaptionOf;
    const QList<TFieldInfo> columns = Model()->Columns();
    std::vector<TGLT2RealRec> rows;
    if (!columns.isEmpty())
        rows = LoadGlt2Rows(*FDataBase, FData->ID, FPane->Table(), DayEarlier(FFilter->Period()));
    model.Reset(std::move(rows), columns, Model()->Codes(), FPane->Table());
    QList<int> shown;
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].FVisible != 0) {
            shown << c;
            page.Captions << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            page.Positions << c + 1;
        }
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c : shown)
            cells << model.CellText(r, c);
        page.Rows << cells;
    }

    page.Accum = FAccum->Checked();
    if (page.Accum) {
        page.AccumFrom = WallTime(FAccum->From());
        page.AccumTo = WallTime(FAccum->To());
    }
    const QString file = SaveHtmlReport(Glt2HtmlLines(page, *FDataBase));
    if (!file.isEmpty())
        OpenFile(file);
}

void TGLT2WorkerForm::StartReportClick()
{
    if (FData && FDataBase)
        RunViewReport(this, ReportRequest());
}

TReportRequest TGLT2WorkerForm::ReportRequest() const
{
    TReportRequest request;
    request.Meter = FData;
    request.DataBase = FDataBase;
    request.Kind = cbSelRep->currentIndex();
    request.PeriodValid = FAccum->Checked();
    if (rConfig) {
        request.Scheme1 = ExecutionName1(rConfig->Modif1());
        request.Scheme2 = ExecutionName2(rConfig->Modif2());
    }
    request.From = FAccum->From();
    request.To = FAccum->To();
    request.Mode = rmPreview;
    return request;
}
