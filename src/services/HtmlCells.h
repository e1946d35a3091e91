#pragma once

#include <QString>
#include <QStringList>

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

// A block of bold text under the page's title.
inline QStringList HtmlInfoBlock(const QString &text)
{
    return {QStringLiteral("<div class=\"info\">"), text, QStringLiteral("</ div>")};
}

// The page's head and the opening of its body; name is the meter's, escaped.
inline QStringList HtmlPageHead(const QString &name)
{
    return {
        "<html>", "<head>", "  <title>", "Отчет по прибору " + name, "  </title>",
        "  <meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\" />",
        "<style>", "td", "  {text-align: right;", "  font-size: 10px;}", ".noborder", "  {border-top:0;",
        "  border-bottom:0;}", ".info", "  {font-weight:bold;", "  font-size:12px;}", "</style>", "</head>",
        "<body>",
    };
}
