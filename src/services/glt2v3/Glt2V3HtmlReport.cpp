/*
 * Builds the lines of an HTML report page: the head, info blocks with the meter's name, address,
 * number, systems and period, then a table with a row of escaped captions, a row numbering the
 * columns from 1 and one row of escaped cell texts per grid row.
 */
#include "services/glt2v3/Glt2V3HtmlReport.h"

#include "core/DateText.h"
#include "services/HtmlCells.h"

QStringList Glt2V3HtmlLines(const TGlt2V3HtmlPage &page)
{
    const QString gap = QLatin1String(kHtmlInfoGap);
    QStringList lines = HtmlHead("Отчет по прибору " + page.Name) + HtmlInfoBlock("Счетчик: " + page.Name)
                      + HtmlInfoBlock("Адрес: " + page.Address) + HtmlInfoBlock("Номер: " + page.Number);
    lines << gap << HtmlInfoBlock(page.Systems) << gap
          << HtmlInfoBlock("Список данных за период с " + DayText(page.From) + " по " + DayText(page.To));
    QString header = QString::fromLatin1(kHtmlHeaderRow);
    QString numbers = QStringLiteral("<tr>");
    // Captions and numbers are built in one loop, so each number stands under its caption.
    for (int c = 0; c < page.Captions.size(); ++c) {
        header += "<td>" + page.Captions[c].toHtmlEscaped() + "</td>";
        numbers += HtmlNumberCell(c + 1);
    }
    lines << QStringLiteral("<br /><br />") << QString::fromLatin1(kHtmlTable) << header + "</tr>" << numbers + "</tr>";
    for (const QStringList &row : page.Rows) {
        QString line = QStringLiteral("<tr>");
        for (const QString &cell : row)
            line += HtmlValueCell(cell.toHtmlEscaped());
        lines << line + "</tr>";
    }
    return lines << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
}
