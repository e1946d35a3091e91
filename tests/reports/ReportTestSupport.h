#pragma once

#include "reports/DataSet.h"
#include "reports/PreparedReport.h"
#include "reports/Report.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages for texts.
void PrintTo(const QString &text, std::ostream *os);

// Small template pieces for tests: positions in template pixels.
QString Memo(const QString &name, double left, double top, double width, double height, const QString &text,
             const QString &extra = QString());
QString Band(const QString &className, const QString &name, double top, double height, const QString &content,
             const QString &extra = QString());
// A whole template of one page; paper and margins in millimetres.
// rootExtra holds attributes of the root, rootChildren elements before the page.
QByteArray Template(const QString &bands, double paperHeight = 297, const QString &rootExtra = QString(),
                    const QString &rootChildren = QString());

// A data set of the given fields holding rows of text values (read as
// numbers and dates where they look like them).
std::unique_ptr<TTableDataSet> Table(const QString &name, const QStringList &fields,
                                     const std::vector<QStringList> &rows);

// The memo texts of a page in reading order (top to bottom, left to right).
QStringList PageTexts(const TPreparedPage &page);
// All memo texts of a report, page after page.
QStringList ReportTexts(const TPreparedReport &report);

// Text of a PDF file by pdftotext, line by line as printed: guessing the
// reading order of columns depends on the metrics of the fonts at hand.
QString PdfText(const QString &path);
// One file of a zip archive (an XLSX part).
QByteArray ZipPart(const QString &archive, const QString &part);
// Plain text of an RTF document: control words dropped, \u escapes decoded,
// cells and paragraphs as line breaks.
QString RtfText(const QByteArray &rtf);

// A folder under the system's temporary folder, removed at the end.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    QString File(const QString &name) const;

private:
    QString FPath;
};

// The cells of the first worksheet of an XLSX file, row by row: strings
// as they are, numbers as written in the file (with a point).
struct TXlsxCell {
    QString Ref;     // "B3"
    QString Value;
    bool IsNumber = false;
    int Style = 0;
};
std::vector<TXlsxCell> XlsxCells(const QString &path);
