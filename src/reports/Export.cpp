#include "reports/Export.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QFileInfo>

bool ExportFormatOf(const QString &path, TExportFormat &format)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"pdf")
        format = TExportFormat::Pdf;
    else if (suffix == u"xlsx")
        format = TExportFormat::Xlsx;
    else if (suffix == u"rtf")
        format = TExportFormat::Rtf;
    else if (suffix == u"html" || suffix == u"htm")
        format = TExportFormat::Html;
    else
        return false;
    return true;
}

bool ExportReport(const TPreparedReport &report, const QString &path, QString *error)
{
    QString reason;
    TExportFormat format;
    bool done = false;
    if (!ExportFormatOf(path, format)) {
        reason = Tr("rpExportKind", "неизвестный формат файла (нужен .pdf, .xlsx, .rtf или .html)");
    } else {
        switch (format) {
        case TExportFormat::Pdf:
            done = ExportPdf(report, path, &reason);
            break;
        case TExportFormat::Xlsx:
            done = ExportXlsx(report, path, &reason);
            break;
        case TExportFormat::Rtf:
            done = ExportRtf(report, path, &reason);
            break;
        case TExportFormat::Html:
            done = ExportHtml(report, path, &reason);
            break;
        }
    }
    if (!done) {
        Log().Add(Tr("rpExportFailed", "Отчет «%1» не выгружен в «%2»: %3").arg(report.Title, path, reason));
        if (error)
            *error = reason;
    }
    return done;
}
