#pragma once

#include "reports/PreparedReport.h"

#include <QString>

enum class TExportFormat { Pdf, Xlsx, Rtf, Html };

// The format a file name asks for by its extension (.pdf, .xlsx, .rtf,
// .html or .htm, in any case).
bool ExportFormatOf(const QString &path, TExportFormat &format);

// Writes a prepared report to a file in the format of its extension. On
// failure logs why and answers false, with the reason in error.
bool ExportReport(const TPreparedReport &report, const QString &path, QString *error = nullptr);

// PDF pages as printed; fonts embedded, so Cyrillic text reads and copies.
bool ExportPdf(const TPreparedReport &report, const QString &path, QString *error);
// One worksheet: memos become cells of a grid drawn through their edges;
// numbers stay numbers and dates dates, with their display formats.
bool ExportXlsx(const TPreparedReport &report, const QString &path, QString *error);
// Rich text: each page a table built from the same grid.
bool ExportRtf(const TPreparedReport &report, const QString &path, QString *error);
// One HTML file: each page a box of absolutely placed objects.
bool ExportHtml(const TPreparedReport &report, const QString &path, QString *error);
