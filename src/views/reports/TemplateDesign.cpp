/*
 * Opens the report designer on a template with every data set of the reports module available, and
 * saves through frxDesigner1SaveReport with the database, family and a naming dialog.
 */
#include "views/reports/TemplateDesign.h"

#include "reports/Report.h"
#include "reports/ReportFolders.h"
#include "reports/ui/ReportUi.h"
#include "services/reports/Reports.h"
#include "services/reports/TemplateSave.h"
#include "views/reports/SaveReport.h"

bool DesignTemplate(const QString &file, int family, TCounterDB &db, QWidget *parent)
{
    TReport report;
    for (TReportDataSet *dataSet : Reports().DataSets())
        report.AddDataSet(dataSet);
    if (!file.isEmpty()) {
        // A missing file opens an empty design; its name is kept for saving.
        report.LoadFromFile(TemplatePath(file));
        report.FileName = TemplatePath(file);
    }
    TDesignTarget target;
    target.DataBase = &db;
    target.ReportType = family;
    // Answers the typed name, or empty when the naming dialog is cancelled.
    target.AskName = [parent] {
        TSaveRreport ask(parent);
        ask.Execute();
        return ask.FFileName;
    };
    // target is captured by reference and lives until DesignReport returns.
    return DesignReport(
        report, [&target](TReport &edited, bool saveAs) { return frxDesigner1SaveReport(edited, saveAs, target); },
        parent);
}
