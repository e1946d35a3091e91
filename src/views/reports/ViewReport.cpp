/*
 * Builds a meter view's report and warns over view only when it fails with error text; a failure
 * with an empty error shows nothing.
 */
#include "views/reports/ViewReport.h"

#include "core/LanguageManager.h"

#include <QMessageBox>

void RunViewReport(QWidget *view, const TReportRequest &request)
{
    QString title, error;
    if (!Reports().BuildCounterReport(request, title, &error) && !error.isEmpty())
        QMessageBox::warning(view, Tr("cwReport", QStringLiteral("Отчет")), error);
}
