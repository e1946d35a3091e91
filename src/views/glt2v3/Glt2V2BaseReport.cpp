// The reports of the GLT-2 V3 family's views: the printed ones and the HTML
// page of what the grid shows.
#include "views/glt2v3/Glt2V2Base.h"

#include "services/glt2v3/Glt2V3HtmlReport.h"
#include "services/HtmlReportFile.h"
#include "views/glt2v3/Glt2V3GridModel.h"
#include "views/reports/ViewReport.h"

void TGlt2V2Base::RunReport(int kind, const QDate &from, const QDate &to, bool hourly, const QString &scheme1,
                            const QString &scheme2)
{
    if (!FData || !FDataBase)
        return;
    TReportRequest request;
    request.Meter = FData;
    request.DataBase = FDataBase;
    request.Kind = kind;
    request.Scheme1 = scheme1;
    request.Scheme2 = scheme2;
    request.From = from;
    request.To = to;
    request.Hourly = hourly;
    // The report gets the kept configuration, which is empty when none has been read or stored.
    request.Config = rConfig;
    request.Mode = rmPreview;
    RunViewReport(this, request);
}

void TGlt2V2Base::GenerateHTMLReport(int)
{
    if (!FData || !FDataBase)
        return;
    TGlt2V3HtmlPage page;
    page.Name = FData->name;
    page.Address = QString::number(FData->address);
    page.Number = FData->number;
    // Without a configuration this gives "-/-".
    page.Systems = SchemeName(1) + u'/' + SchemeName(2);
    std::tie(page.From, page.To) = PagePeriod();
    const TGlt2V3Grid &grid = FModel->Grid();
    QList<int> shown;
    // Hidden columns are left out, and each row takes its cells through the same shown list, so
    // cells stay under their captions.
    for (int c = 0; c < grid.Columns().size(); ++c)
        if (grid.Columns()[c].Shown) {
            shown << c;
            page.Captions << grid.Columns()[c].Caption;
        }
    for (int r = 0; r < grid.RowCount(); ++r) {
        QStringList cells;
        for (int c : shown)
            cells << grid.Text(r, c);
        page.Rows << cells;
    }
    const QString file = SaveHtmlReport(Glt2V3HtmlLines(page));
    // The saved page is opened only when an open handler is set.
    if (OpenFile)
        OpenFile(file);
}
