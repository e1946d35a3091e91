#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

// What the report page is asked, told by the request path alone. Paths come
// from anyone on the network: nothing here trusts them.

enum class THttpTarget { Page, Report, File };

// "/", "/index.htm" and "/index.html" are the meter table page; a path
// naming "getxls", "getdoc" or "getpdf" asks for a report file; anything
// else is a file below htdocs.
THttpTarget TargetOf(const QString &path);

// A report file asked as "/" command "/" factory number "/" any text "/"
// first day "/" last day (days as DD.MM.YYYY).
struct TReportQuery {
    QString Number;
    QDate From, To;
    int Mode = 4;              // the report module's output: 2 workbook, 3 RTF, 4 PDF
    QByteArray ContentType;    // empty for a command the page never writes
};

// The query of a report path; none when a part is missing or a day cannot
// be read, or the period ends before it begins.
std::optional<TReportQuery> ParseReportQuery(const QString &path);

// Whether a decoded path tries to climb out of its folder (a ".." part) or
// carries characters no file name of the page has (NUL, a backslash).
bool UnsafePath(const QString &path);

// The file below root that path names, resolved through any links; empty
// when there is none or it lies outside root.
QString HtdocsFile(const QString &root, const QString &path);

// The content type of a static file by its extension, without regard to case.
QByteArray ContentTypeOf(const QString &path);
