/*
 * Builds the meter table page as raw bytes. The report names are read once into prebuilt option
 * strings. Each row of the joined meter query then becomes a table row with the address, the
 * number, a select with the meter's report preselected, and two script links. The rows are placed
 * between the two frame files read from htdocs, and a frame file that cannot be opened adds
 * nothing rather than failing the page.
 */
#include "services/http/MeterTablePage.h"

#include "storage/CounterDB.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>

namespace {

// The reports every row offers, as options written once per page: a page
// of a thousand meters repeats them a thousand times.
struct TReportOption {
    QString Name;
    QString Plain, Selected;   // the option element without and with "selected"
};
using TReportList = QList<TReportOption>;

// Each report keeps its trimmed name for matching, plus two option strings that differ only in "
// selected". The ID is written as a number, so it needs no escaping.
TReportList LoadReportList(TCounterDB &db)
{
    TReportList reports;
    for (TSelect q(db, QStringLiteral("SELECT ID, NAME FROM REPORTS;")); !q->Eof(); q->Next()) {
        const QString name = q->FieldByName("NAME").AsTrimmed();
        const QString value = QStringLiteral("<option value=\"%1\"").arg(q->FieldByName("ID").AsInt64());
        const QString text = u'>' + name.toHtmlEscaped() + QStringLiteral("</option>");
        reports.append({name, value + text, value + QStringLiteral(" selected") + text});
    }
    return reports;
}

// Yields empty bytes when the file cannot be opened.
QByteArray FrameFile(const QString &htdocs, const char *name)
{
    QFile file(QDir(htdocs).filePath(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Cell(const QString &html) { return QStringLiteral("<td>") + html + QStringLiteral("</td>"); }

// A text as one quoted argument of the page's script inside an attribute.
QString ScriptArgument(QString text)
{
    // Backslashes are doubled before quotes are escaped, so the backslash added in front of a
    // quote is not doubled again. HTML escaping comes last because the quoted text sits inside an
    // attribute, and the browser undoes it before the script sees the text; for example, a"b
    // becomes 'a&quot;b'.
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return (u'\'' + text + u'\'').toHtmlEscaped();
}

QString ReportSelect(const TReportList &reports, const QString &number, const QString &chosen)
{
    QString html = QStringLiteral("<select id=\"ss") + number.toHtmlEscaped() + QStringLiteral("\">");
    for (const TReportOption &report : reports)
        html += !chosen.isEmpty() && report.Name == chosen ? report.Selected : report.Plain;
    return html + chosen.toHtmlEscaped() + QStringLiteral("</select>");
}

QString Link(const char *command, const QString &number, const char *text)
{
    return QStringLiteral("<a style=\"cursor:pointer;\" onclick=\"generateFileLink(%1,%2)\">%3</a>")
        .arg(ScriptArgument(QLatin1String(command)), ScriptArgument(number), QLatin1String(text));
}

QString MeterRows(TCounterDB &db, const TReportList &reports)
{
    QString rows;
    // Meters of type 0 are left out. The LEFT JOINs keep meters that have no subscriber row or
    // report, which then get an empty address and no preselected option; rows are sorted by
    // address.
    TSelect q(db, QStringLiteral(
                      "SELECT t1.ID AS cid, t1.number, t2.abonent_name, t2.abonent_adress, t3.id AS rid, "
                      "t3.NAME AS RNAME FROM COUNTER t1 LEFT JOIN REPORTSFORM2 t2 ON t1.id=t2.cid "
                      "LEFT JOIN REPORTS t3 ON t2.reporttype=t3.id WHERE t1.type<>0 ORDER BY t2.abonent_adress"));
    for (; !q->Eof(); q->Next()) {
        const QString number = q->FieldByName("NUMBER").AsTrimmed();
        const QString address = q->FieldByName("ABONENT_ADRESS").AsTrimmed();
        const QString report = q->FieldByName("RNAME").AsTrimmed();
        rows += QStringLiteral("<tr>") + Cell(address.toHtmlEscaped()) + Cell(number.toHtmlEscaped())
                + Cell(ReportSelect(reports, number, report))
                + Cell(Link("getdoc", number, "rtf") + u' ' + Link("getpdf", number, "pdf"))
                + QStringLiteral("</tr>\n");
    }
    return rows;
}

} // namespace

QByteArray MeterTablePage(TCounterDB &db, const QString &htdocs)
{
    const TReportList reports = LoadReportList(db);
    // The report list is loaded before the rows because every row reuses it. The rows are encoded
    // as UTF-8 between the frame bytes, which are used as they are.
    return FrameFile(htdocs, "indexstart.html") + MeterRows(db, reports).toUtf8() + FrameFile(htdocs, "indexend.html");
}
