#include "services/http/MeterTablePage.h"

#include "storage/CounterDB.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>

namespace {

using TReportList = QList<QPair<QString, qint64>>;   // name, ID

TReportList LoadReportList(TCounterDB &db)
{
    TReportList reports;
    for (TSelect q(db, QStringLiteral("SELECT ID, NAME FROM REPORTS;")); !q->Eof(); q->Next())
        reports.append({q->FieldByName("NAME").AsTrimmed(), q->FieldByName("ID").AsInt64()});
    return reports;
}

QByteArray FrameFile(const QString &htdocs, const char *name)
{
    QFile file(QDir(htdocs).filePath(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Cell(const QString &html) { return QStringLiteral("<td>") + html + QStringLiteral("</td>"); }

// A text as one quoted argument of the page's script inside an attribute.
QString ScriptArgument(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return (u'\'' + text + u'\'').toHtmlEscaped();
}

QString ReportSelect(const TReportList &reports, const QString &number, const QString &chosen)
{
    QString html = QStringLiteral("<select id=\"ss%1\">").arg(number.toHtmlEscaped());
    for (const auto &[name, id] : reports)
        html += QStringLiteral("<option value=\"%1\"%2>%3</option>")
                    .arg(id)
                    .arg(!chosen.isEmpty() && name == chosen ? QStringLiteral(" selected") : QString())
                    .arg(name.toHtmlEscaped());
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
    return FrameFile(htdocs, "indexstart.html") + MeterRows(db, reports).toUtf8() + FrameFile(htdocs, "indexend.html");
}
