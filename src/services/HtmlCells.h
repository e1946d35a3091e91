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

// The opening of a report page up to its body: title, code page and styles.
inline QStringList HtmlHead(const QString &title)
{
    return {
        "<html>", "<head>", "  <title>", title.toHtmlEscaped(), "  </title>",
        "  <meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\" />",
        "<style>", "td", "  {text-align: right;", "  font-size: 10px;}", ".noborder", "  {border-top:0;",
        "  border-bottom:0;}", ".info", "  {font-weight:bold;", "  font-size:12px;}", "</style>", "</head>",
        "<body>",
    };
}

// A bold line of the page's heading; text is escaped here.
inline QStringList HtmlInfoBlock(const QString &text)
{
    return {QStringLiteral("<div class=\"info\">"), text.toHtmlEscaped(), QStringLiteral("</ div>")};
}
inline constexpr const char *kHtmlInfoGap = "<div class=\"info\">&nbsp;</div>";
