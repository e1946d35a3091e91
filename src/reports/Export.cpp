#include "reports/Export.h"
#include "reports/ExportSinks.h"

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

std::unique_ptr<TExportSink> OpenExport(const QString &path, const QString &title,
                                        const std::shared_ptr<const TReportLayout> &layout, QString *error)
{
    TExportFormat format;
    if (!ExportFormatOf(path, format)) {
        if (error)
            *error = Tr("rpExportKind", "неизвестный формат файла (нужен .pdf, .xlsx, .rtf или .html)");
        return nullptr;
    }
    auto file = std::make_unique<TOutputFile>();
    if (!file->Open(path)) {
        if (error)
            *error = file->Error();
        return nullptr;
    }
    switch (format) {
    case TExportFormat::Pdf:
        return MakePdfSink(std::move(file), title);
    case TExportFormat::Xlsx:
        return MakeXlsxSink(std::move(file), title, layout);
    case TExportFormat::Rtf:
        return MakeRtfSink(std::move(file), title, QFileInfo(path).absolutePath());
    case TExportFormat::Html:
        return MakeHtmlSink(std::move(file), title);
    }
    return nullptr;
}

bool ExportReport(const TPreparedReport &report, const QString &path, QString *error)
{
    QString reason;
    std::unique_ptr<TExportSink> sink = OpenExport(path, report.Title, report.Layout, &reason);
    bool done = sink != nullptr;
    for (size_t i = 0; done && i < report.Pages.size(); ++i)
        done = sink->AddPage(report.Pages[i]);
    if (sink)
        done = sink->Finish(&reason) && done;
    if (!done) {
        Log().Add(Tr("rpExportFailed", "Отчет «%1» не выгружен в «%2»: %3").arg(report.Title, path, reason));
        if (error)
            *error = reason;
    }
    return done;
}
