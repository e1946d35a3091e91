#include "services/glt2/Glt2HtmlSummary.h"

#include "core/ColumnCaption.h"
#include "core/DateText.h"
#include "core/NumberText.h"
#include "core/Settings.h"
#include "core/Units.h"
#include "services/glt2/Glt2HtmlReport.h"
#include "services/HtmlCells.h"
#include "storage/CounterDB.h"
#include "storage/glt2/Glt2Tables.h"

#include <cmath>

namespace {

struct TSummaryColumn {
    QString Name;
    std::int64_t Mask = 0;
    std::uint8_t Code = 0;
};

// Energies and volumes (E1 … V5) and the operating times (TON … TRUN2).
bool Summarized(std::int64_t mask)
{
    return (mask > 1 && mask < 1025) || (mask >= FieldBit(32) && mask <= FieldBit(35));
}

// A stored NAME becomes part of the statements only when it is one of the
// value columns of the reading tables; anything else is no column of ours.
QString ChannelName(const QString &stored)
{
    const QString name = stored.trimmed();
    for (std::size_t n = 1; n < kGlt2FieldNames.size(); ++n)
        if (name.compare(QLatin1String(kGlt2FieldNames[n]), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(kGlt2FieldNames[n]);
    return {};
}

QList<TSummaryColumn> SummaryColumns(TCounterDB &db, qint64 cid)
{
    QList<TSummaryColumn> columns;
    TSelect q(db, QStringLiteral("SELECT FIELDINFO.NAME, FIELDINFO.FTYPE, FIELDINFO.RAZR FROM FIELDINFO "
                                 "WHERE FIELDINFO.CID=%1 AND FIELDINFO.TABLETYPE=1;").arg(cid));
    for (; !q->Eof(); q->Next()) {
        const std::int64_t mask = q->Fields(1).AsInt64();
        const QString name = ChannelName(q->Fields(0).AsString());
        if (Summarized(mask) && !name.isEmpty())
            columns.append({name, mask, std::uint8_t(q->Fields(2).AsSmallInt())});
    }
    return columns;
}

// The values of the columns in the first row of a select of DT and the
// columns; all 0 when there is no row, NaN (missing) for a NULL.
QList<double> FirstRow(TCounterDB &db, const QString &query, const QVariantList &values, int count)
{
    QList<double> row(count, 0.0);
    TSelect q(db, query, values);
    for (int c = 0; c < count && !q->Eof(); ++c)
        row[c] = q->Fields(c + 1).IsNull() ? std::nan("") : q->Fields(c + 1).AsDouble();
    return row;
}

QString Select(const QString &table, const QList<TSummaryColumn> &columns)
{
    QString text = "SELECT " + table + ".DT";
    for (const TSummaryColumn &column : columns)
        text += ", " + table + u'.' + column.Name;
    return text + " FROM " + table;
}

QList<double> NewestCurrent(TCounterDB &db, qint64 cid, const QList<TSummaryColumn> &columns)
{
    return FirstRow(db, Select(QStringLiteral("GLT2REALDATA"), columns)
                            + QStringLiteral(" WHERE GLT2REALDATA.CID=? ORDER BY GLT2REALDATA.NPP descending ROWS 1;"),
                    {cid}, int(columns.size()));
}

QList<double> DailyAt(TCounterDB &db, qint64 cid, const QDate &day, const QList<TSummaryColumn> &columns)
{
    return FirstRow(db, Select(QStringLiteral("GLT2DAYSDATA"), columns)
                            + QStringLiteral(" WHERE GLT2DAYSDATA.CID=? and GLT2DAYSDATA.DT=? ORDER BY "
                                             "GLT2DAYSDATA.DT ROWS 1;"),
                    {cid, WallTime(day)}, int(columns.size()));
}

double Shown(double value, const TSummaryColumn &column)
{
    return value / GetCoef(column.Code, false, Opt().EType);
}

} // namespace

QStringList Glt2SummaryLines(const TGlt2HtmlPage &page, TCounterDB &db)
{
    const QDate from = page.AccumFrom.date(), to = page.AccumTo.date();
    QString title = QStringLiteral("<div class=\"info\">Накопленные данные");
    if (page.Accum)
        title += " и накопленные данные за период с " + DateToSQL(WallTime(from)) + " по " + DateToSQL(WallTime(to));
    const QList<TSummaryColumn> columns = SummaryColumns(db, page.CID);

    const QString spacer = QStringLiteral("<td style=\"width:20px;\"></td>");
    QString captions, numbers;
    for (int c = 0; c < columns.size(); ++c) {
        const TSummaryColumn &column = columns[c];
        const QString caption = GetColumnCaption(column.Code, column.Name, page.Kind, false, column.Mask);
        captions += HtmlNumberCell(UnitModeCaption(caption, page.UnitMode).toHtmlEscaped());
        numbers += HtmlNumberCell(c + 1);
    }
    if (page.Accum) {
        captions += spacer + captions;
        numbers += spacer + numbers;
    }

    QString values = QStringLiteral("<tr>");
    const QList<double> current = NewestCurrent(db, page.CID, columns);
    for (int c = 0; c < columns.size(); ++c)
        values += HtmlValueCell(FormatF(Shown(current[c], columns[c])));
    if (page.Accum) {
        values += spacer;
        const QList<double> end = DailyAt(db, page.CID, to, columns);
        const QList<double> start = DailyAt(db, page.CID, from, columns);
        for (int c = 0; c < columns.size(); ++c)
            values += HtmlValueCell(FormatF(Shown(end[c], columns[c]) - Shown(start[c], columns[c])));
    }
    return {title + "</div>", QString::fromLatin1(kHtmlTable), QString::fromLatin1(kHtmlHeaderRow) + captions + "</tr>",
            "<tr>" + numbers + "</tr>", values + "</tr>"};
}
