#include "StatementTemplate.h"

#include <QString>

QByteArray StatementTemplate(int columns)
{
    QString header, line;
    const double width = 1046.0 / columns;
    for (int c = 0; c < columns; ++c) {
        const QString n = QString::number(c);
        const QString common = QStringLiteral(" Left=\"") + QString::number(c * width) + QStringLiteral("\" Width=\"")
                             + QString::number(width)
                             + QStringLiteral("\" Top=\"0\" Height=\"16\" Frame.Typ=\"15\" Font.Name=\"Arial\" "
                                              "Font.Height=\"-11\" ParentFont=\"False\"");
        header += QStringLiteral("<TfrxMemoView Name=\"H") + n + u'"' + common + QStringLiteral(" HAlign=\"haCenter\" Text=\"Поле ")
                + n + QStringLiteral("\"/>");
        const QString format = c == 0 ? QString()
                                      : QStringLiteral(" HAlign=\"haRight\" DisplayFormat.Kind=\"fkNumeric\" "
                                                       "DisplayFormat.FormatStr=\"%2.2f\"");
        line += QStringLiteral("<TfrxMemoView Name=\"D") + n + u'"' + common + format
              + QStringLiteral(" Text=\"[data.&#34;F") + n + QStringLiteral("&#34;]\"/>");
    }
    return (QStringLiteral("<TfrxReport><TfrxReportPage Name=\"P\" Orientation=\"poLandscape\" PaperWidth=\"297\" "
                           "PaperHeight=\"210\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">"
                           "<TfrxPageHeader Name=\"PH\" Top=\"0\" Height=\"16\">")
            + header + QStringLiteral("</TfrxPageHeader><TfrxMasterData Name=\"MD\" Top=\"40\" Height=\"16\" DataSetName=\"data\">")
            + line
            + QStringLiteral("</TfrxMasterData><TfrxPageFooter Name=\"PF\" Top=\"80\" Height=\"16\"><TfrxMemoView Name=\"N\" "
                             "Left=\"0\" Top=\"0\" Width=\"300\" Height=\"16\" Text=\"Страница [Page#] из [TotalPages#]\"/>"
                             "</TfrxPageFooter></TfrxReportPage></TfrxReport>"))
        .toUtf8();
}
