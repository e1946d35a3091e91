#pragma once

#include <QString>

// Pieces of the tables of the HTML reports.
inline constexpr const char *kHtmlTable =
    "<table border=\"1\" bordercolor=\"#000000\" cellspacing=\"0\" cellpadding=\"0\">";
// Opens a header row; the caption cells follow on the same line.
inline constexpr const char *kHtmlHeaderRow =
    "<tr bgcolor=\"#FFFF99\"  style=\"text-align:center;font-weight:bold;\">";
// The small centred bold cell of the column numbers (and of summary captions).
inline QString HtmlNumberCell(const QString &text)
{
    return QStringLiteral("<td style=\"text-align:center;font-size:8px;font-weight:bold;\">") + text
        + QStringLiteral("</td>");
}
inline QString HtmlNumberCell(int number) { return HtmlNumberCell(QString::number(number)); }
inline QString HtmlValueCell(const QString &text)
{
    return QStringLiteral("<td class=\"noborder\">") + text + QStringLiteral("</td>");
}
