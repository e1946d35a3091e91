#pragma once

#include "reports/PreparedReport.h"

#include <QString>

#include <memory>

enum class TExportFormat { Pdf, Xlsx, Rtf, Html };

// The format a file name asks for by its extension (.pdf, .xlsx, .rtf,
// .html or .htm, in any case).
bool ExportFormatOf(const QString &path, TExportFormat &format);

// A file being written page by page. Nothing is at the path until Finish
// succeeds; a failed or abandoned export leaves no file behind.
class TExportSink : public TPageSink {
public:
    // Completes the file and puts it in place; false with the reason.
    virtual bool Finish(QString *error) = 0;
    virtual void Abandon() = 0;
};

// Starts an export in the format of the path's extension: PDF pages as
// printed, fonts embedded; an XLSX worksheet whose cells are the memos laid
// on a grid through their edges (numbers stay numbers, dates dates); RTF
// with each page a table of the same grid; HTML with each page a box of
// placed objects. Null with the reason when the file cannot be started.
std::unique_ptr<TExportSink> OpenExport(const QString &path, const QString &title,
                                        const std::shared_ptr<const TReportLayout> &layout, QString *error);

// Writes prepared pages to a file. On failure logs why and answers false,
// with the reason in error.
bool ExportReport(const TPreparedReport &report, const QString &path, QString *error = nullptr);
