/*
 * Opens the preview as a modal dialog, and the designer as an application-modal window run in a
 * local loop until it emits Closed.
 */
#include "reports/ui/ReportUi.h"

#include "reports/Report.h"
#include "reports/ui/DesignerWindow.h"
#include "reports/ui/PreviewWindow.h"

#include <QEventLoop>

void ShowPreparedReport(const TPreparedReport &report, QWidget *parent)
{
    TReportPreview preview(report, parent);
    preview.exec();
}

bool DesignReport(TReport &report, const TDesignerSaveHook &onSave, QWidget *parent)
{
    TReportDesigner designer(report, onSave, parent);
    designer.setWindowModality(Qt::ApplicationModal);
    // The designer lives on the stack and Saved is read after the loop, so it must not delete
    // itself.
    designer.setAttribute(Qt::WA_DeleteOnClose, false);
    QEventLoop loop;
    QObject::connect(&designer, &TReportDesigner::Closed, &loop, &QEventLoop::quit);
    designer.show();
    loop.exec();
    return designer.Saved();
}
