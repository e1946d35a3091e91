#include "services/glt2/Glt2HtmlReport.h"

#include "core/DateText.h"
#include "services/glt2/Glt2HtmlSummary.h"
#include "services/HtmlCells.h"

namespace {

QString Esc(const QString &text) { return text.toHtmlEscaped(); }

QStringList Head(const TGlt2HtmlPage &page) { return HtmlHead("Отчет по прибору " + page.Name); }

QStringList Identity(const TGlt2HtmlPage &page)
{
    const QString gap = QLatin1String(kHtmlInfoGap);
    QStringList lines = HtmlInfoBlock("Счетчик: " + page.Name) + HtmlInfoBlock("Адрес: " + page.Address)
        + HtmlInfoBlock("Номер: " + page.Number);
    lines << gap;
    lines << HtmlInfoBlock(page.SystemsLine) << HtmlInfoBlock(page.SchemeLine) << gap;
    if (page.Filter)
        lines << HtmlInfoBlock("Список данных за период с " + DayText(page.From) + " по " + DayText(page.To));
    return lines;
}

// The grid was loaded one day early; its dates are shown one day later.
QString NextDay(const QString &dtText)
{
    const QDateTime dt = DateFromSQL(dtText);
    return dt.isValid() ? DateToSQL(dt.addDays(1)) : dtText;
}

QStringList Grid(const TGlt2HtmlPage &page)
{
    QString header = QString::fromLatin1(kHtmlHeaderRow);
    QString numbers = QStringLiteral("<tr>");
    for (int c = 0; c < page.Captions.size(); ++c) {
        header += "<td>" + Esc(UnitModeCaption(page.Captions[c], page.UnitMode)) + "</td>";
        numbers += HtmlNumberCell(page.Positions.value(c));
    }
    QStringList lines{QStringLiteral("<br /><br />"), QString::fromLatin1(kHtmlTable), header + "</tr>",
                      numbers + "</tr>"};
    const bool dateFirst = page.Positions.value(0) == 1;
    for (const QStringList &row : page.Rows) {
        QString line = QStringLiteral("<tr>");
        for (int c = 0; c < row.size(); ++c)
            line += HtmlValueCell(Esc(c == 0 && dateFirst ? NextDay(row[c]) : row[c]));
        lines << line + "</tr>";
    }
    return lines << QStringLiteral("</table>") << QStringLiteral("<br /><br />");
}

bool ContainsAny(const QString &caption, std::initializer_list<const char *> parts)
{
    for (const char *part : parts)
        if (caption.contains(QLatin1String(part)))
            return true;
    return false;
}

} // namespace

QString UnitModeCaption(const QString &caption, int mode)
{
    QString text = caption;
    if (mode == 0 && ContainsAny(caption, {"V1", "V2", "V3", "V4", "V5", "V6", "Vp"}))
        text.replace(u'V', u'M').replace(QStringLiteral("m3"), QStringLiteral("т"));
    else if (mode == 1 && ContainsAny(caption, {"M1", "M2", "M3", "M4", "M5", "M6", "Mp"}))
        text.replace(u'M', u'V').replace(QStringLiteral("т"), QStringLiteral("m3"));
    return text;
}

QStringList Glt2HtmlLines(const TGlt2HtmlPage &page, TCounterDB &db)
{
    return Head(page) + Identity(page) + Grid(page) + Glt2SummaryLines(page, db)
        + QStringList{QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
}
