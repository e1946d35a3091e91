/*
 * Assembles the RDX-14 HTML page as a list of lines: the head, the identity block, the grid of the
 * view's visible rows, and then a summary table of the newest current record. The grid takes
 * everything from the page struct, and its captions and cells are HTML-escaped. The summary
 * instead reads the meter's current-table field descriptions and its stored current rows from the
 * database.
 */
#include "services/rdx14/Rdx14HtmlReport.h"

#include "core/DateText.h"
#include "protocols/rdx14/Rdx14Record.h"
#include "services/FieldsInfo.h"
#include "services/HtmlCells.h"
#include "services/rdx14/Rdx14Rows.h"
#include "storage/CounterDB.h"

namespace {

QString Esc(const QString &text) { return text.toHtmlEscaped(); }

QStringList Identity(const TRdx14HtmlPage &page)
{
    QStringList lines = HtmlInfoBlock("Счетчик: " + page.Name) + HtmlInfoBlock("Адрес: " + page.Address)
        + HtmlInfoBlock("Номер: " + page.Number);
    lines << QLatin1String(kHtmlInfoGap);
    // The period line appears only while the view's date filter is on; otherwise From and To are
    // not used.
    if (page.Filter)
        lines << HtmlInfoBlock("Список данных за период с " + DayText(page.From) + " по " + DayText(page.To));
    return lines;
}

QStringList Grid(const TRdx14HtmlPage &page)
{
    QString header = QString::fromLatin1(kHtmlHeaderRow);
    QString numbers = QStringLiteral("<tr>");
    for (int c = 0; c < page.Captions.size(); ++c) {
        header += "<td>" + Esc(page.Captions[c]) + "</td>";
        // Positions.value yields 0 when Positions is shorter than Captions, so a short list never
        // reads out of range.
        numbers += HtmlNumberCell(page.Positions.value(c));
    }
    QStringList lines{QStringLiteral("<br /><br />"), QString::fromLatin1(kHtmlTable), header + "</tr>",
                      numbers + "</tr>"};
    for (const QStringList &row : page.Rows) {
        QString line = QStringLiteral("<tr>");
        for (const QString &cell : row)
            line += HtmlValueCell(Esc(cell));
        lines << line + "</tr>";
    }
    // This closes the grid's table. The summary opens its own table, which Rdx14HtmlLines closes
    // at the end.
    return lines << QStringLiteral("</table>") << QStringLiteral("<br /><br />")
                 << QStringLiteral("<div class=\"info\">Накопленные данные</div>");
}

// The newest current record under the captions of every described column
// of the current values; the date's cell shows the record's date.
QStringList Summary(const TRdx14HtmlPage &page, TCounterDB &db)
{
    TFieldInfoCollection fields;
    // Kind 1 selects the descriptions of the current values. Their order sets the order of the
    // header, number and value cells below.
    LoadStoredFieldsInfo(db, page.CID, 1, fields);
    QString header = QString::fromLatin1(kHtmlHeaderRow);
    QString numbers = QStringLiteral("<tr>");
    for (int c = 0; c < fields.Count(); ++c) {
        header += HtmlNumberCell(Esc(Rdx14ColumnCaption(fields.Items(c).fType, fields.Items(c).FRazr, page.Work)));
        numbers += HtmlNumberCell(c + 1);
    }
    QString values = QStringLiteral("<tr>");
    // Rows come newest first, so front is the newest current record. With no rows, the values row
    // stays empty while the header is still written.
    const std::vector<TRdx14Row> rows = LoadRdx14Rows(db, page.CID, 1, std::nullopt);
    if (!rows.empty())
        for (const TFieldInfo &f : fields) {
            const int entry = Rdx14ChannelEntry(f.fType);
            // A mask with no value channel (entry below 1) shows the record's date. Entry n reads
            // values[n - 1] and formats it with that field's resolution code.
            values += HtmlValueCell(entry < 1 ? DateToSQL(rows.front().DT)
                                              : Rdx14CellText(rows.front().values[std::size_t(entry - 1)], f.FRazr));
        }
    return {QString::fromLatin1(kHtmlTable), header + "</tr>", numbers + "</tr>", values + "</tr>"};
}

} // namespace

QStringList Rdx14HtmlLines(const TRdx14HtmlPage &page, TCounterDB &db)
{
    return HtmlHead("Отчет по прибору " + page.Name) + Identity(page) + Grid(page) + Summary(page, db)
        + QStringList{QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
}
