#include "ReportTestSupport.h"

#include "reports/Report.h"

#include "support/TestLog.h"

#include <gtest/gtest.h>

namespace {

const QString kMaster = QStringLiteral("TfrxMasterData");

TPreparedReport Prepare(const QByteArray &xml, std::vector<TReportDataSet *> dataSets,
                        const std::vector<TDataRelation> &relations = {})
{
    TReport report;
    EXPECT_TRUE(report.LoadFromData(xml, QStringLiteral("bands.fr3")));
    for (TReportDataSet *ds : dataSets)
        report.AddDataSet(ds);
    for (const TDataRelation &r : relations)
        report.AddRelation(r);
    EXPECT_TRUE(report.PrepareReport());
    return report.Prepared();
}

std::unique_ptr<TTableDataSet> Sales()
{
    return Table(QStringLiteral("sales"), {QStringLiteral("REGION"), QStringLiteral("CLIENT"), QStringLiteral("SUM")},
                 {{QStringLiteral("Север"), QStringLiteral("Альфа"), QStringLiteral("10")},
                  {QStringLiteral("Север"), QStringLiteral("Бета"), QStringLiteral("20")},
                  {QStringLiteral("Юг"), QStringLiteral("Гамма"), QStringLiteral("5")},
                  {QStringLiteral("Юг"), QStringLiteral("Дельта"), QStringLiteral("7")}});
}

QString SalesLine(const QString &extra = QString())
{
    return Band(kMaster, QStringLiteral("MasterData1"), 40, 20,
                Memo(QStringLiteral("D"), 0, 0, 300, 20, QStringLiteral("[sales.\"CLIENT\"]")),
                QStringLiteral("DataSetName=\"sales\" ") + extra);
}

TEST(Bands, AGroupFooterPrintsTheLastLineOfItsOwnGroup)
{
    auto sales = Sales();
    const QString bands = Band(QStringLiteral("TfrxGroupHeader"), QStringLiteral("GH"), 20, 20,
                               Memo(QStringLiteral("G"), 0, 0, 300, 20, QStringLiteral("[sales.\"REGION\"]")),
                               QStringLiteral("Condition=\"sales.&#34;REGION&#34;\""))
                        + SalesLine()
                        + Band(QStringLiteral("TfrxGroupFooter"), QStringLiteral("GF"), 70, 20,
                               Memo(QStringLiteral("F"), 0, 0, 300, 20,
                                    QStringLiteral("Итого [sales.\"REGION\"], последний [sales.\"CLIENT\"]: [SUM(<sales.\"SUM\">)]")))
                        + Band(QStringLiteral("TfrxFooter"), QStringLiteral("FT"), 100, 20,
                               Memo(QStringLiteral("E"), 0, 0, 300, 20, QStringLiteral("Конец на [sales.\"CLIENT\"]")));
    EXPECT_EQ(ReportTexts(Prepare(Template(bands), {sales.get()})),
              (QStringList{QStringLiteral("Север"), QStringLiteral("Альфа"), QStringLiteral("Бета"),
                           QStringLiteral("Итого Север, последний Бета: 30"), QStringLiteral("Юг"), QStringLiteral("Гамма"),
                           QStringLiteral("Дельта"), QStringLiteral("Итого Юг, последний Дельта: 12"),
                           QStringLiteral("Конец на Дельта")}));
}

TEST(Bands, FilteredAndRelatedLinesAreTheOnlyOnesPrinted)
{
    auto sales = Sales();
    auto regions = Table(QStringLiteral("regions"), {QStringLiteral("NAME")}, {{QStringLiteral("Юг")}, {QStringLiteral("Север")}});
    const QString detail = Band(QStringLiteral("TfrxDetailData"), QStringLiteral("DetailData1"), 60, 20,
                                Memo(QStringLiteral("D"), 20, 0, 300, 20, QStringLiteral("[sales.\"CLIENT\"]")),
                                QStringLiteral("DataSetName=\"sales\""));
    const QString master = Band(kMaster, QStringLiteral("MasterData1"), 20, 20,
                                Memo(QStringLiteral("M"), 0, 0, 300, 20, QStringLiteral("[regions.\"NAME\"]")),
                                QStringLiteral("DataSetName=\"regions\""));
    const TDataRelation relation{QStringLiteral("regions"), {QStringLiteral("NAME")}, QStringLiteral("sales"), {QStringLiteral("REGION")}};
    EXPECT_EQ(ReportTexts(Prepare(Template(master + detail), {sales.get(), regions.get()}, {relation})),
              (QStringList{QStringLiteral("Юг"), QStringLiteral("Гамма"), QStringLiteral("Дельта"), QStringLiteral("Север"),
                           QStringLiteral("Альфа"), QStringLiteral("Бета")}));
    // The same relation as the template declares it on its data component.
    const QString declared = QStringLiteral("<TfrxDataPage Name=\"Data\"><TfrxUserDataSet Name=\"S\" UserName=\"sales\" "
                                            "Master=\"regions\" MasterFields=\"NAME=REGION\"/></TfrxDataPage>");
    QByteArray xml = Template(master + detail);
    xml.replace("<TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>", declared.toUtf8());
    EXPECT_EQ(ReportTexts(Prepare(xml, {sales.get(), regions.get()})).size(), 6);
    // A filter leaves out lines, and they count in no total.
    const QString filtered = SalesLine(QStringLiteral("Filter=\"&lt;sales.&#34;SUM&#34;&gt; &gt;= 7\""))
                           + Band(QStringLiteral("TfrxFooter"), QStringLiteral("F"), 80, 20,
                                  Memo(QStringLiteral("S"), 0, 0, 300, 20, QStringLiteral("[SUM(<sales.\"SUM\">)]")));
    EXPECT_EQ(ReportTexts(Prepare(Template(filtered), {sales.get()})),
              (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета"), QStringLiteral("Дельта"), QStringLiteral("37")}));
}

TEST(Bands, ColumnsChildBandsAndSubreportsPrintWhereTheyBelong)
{
    auto sales = Sales();
    // Two columns: lines go left, right, then the next row.
    const TPreparedReport columns = Prepare(Template(SalesLine(QStringLiteral("Columns=\"2\" ColumnWidth=\"300\" ColumnGap=\"10\""))),
                                            {sales.get()});
    const auto &o = columns.Pages.at(0).Objects;
    ASSERT_EQ(o.size(), 4u);
    EXPECT_DOUBLE_EQ(o[1].Rect.left() - o[0].Rect.left(), 310);
    EXPECT_DOUBLE_EQ(o[1].Rect.top(), o[0].Rect.top());
    EXPECT_DOUBLE_EQ(o[2].Rect.left(), o[0].Rect.left());
    EXPECT_DOUBLE_EQ(o[2].Rect.top() - o[0].Rect.top(), 20);

    // A child band follows its band; a subreport prints its page in place.
    const QString main = Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("T"), 0, 20,
                              Memo(QStringLiteral("A"), 0, 0, 300, 20, QStringLiteral("Титул")), QStringLiteral("Child=\"C1\""))
                       + Band(QStringLiteral("TfrxChild"), QStringLiteral("C1"), 30, 20, Memo(QStringLiteral("B"), 0, 0, 300, 20, QStringLiteral("Под титулом")))
                       + Band(QStringLiteral("TfrxReportSummary"), QStringLiteral("S"), 100, 40,
                              Memo(QStringLiteral("C"), 0, 0, 100, 20, QStringLiteral("Итоги:"))
                                  + QStringLiteral("<TfrxSubreport Name=\"Sub\" Left=\"100\" Top=\"0\" Width=\"300\" Height=\"20\" Page=\"Page2\"/>"));
    QByteArray xml = Template(main);
    xml.replace("</TfrxReport>", ("<TfrxReportPage Name=\"Page2\">" + SalesLine() + "</TfrxReportPage>\n</TfrxReport>").toUtf8());
    const TPreparedReport r = Prepare(xml, {sales.get()});
    ASSERT_EQ(r.Pages.size(), 1u);
    EXPECT_EQ(ReportTexts(r), (QStringList{QStringLiteral("Титул"), QStringLiteral("Под титулом"), QStringLiteral("Итоги:"),
                                           QStringLiteral("Альфа"), QStringLiteral("Бета"), QStringLiteral("Гамма"), QStringLiteral("Дельта")}));
    const TPreparedObject &label = r.Pages[0].Objects[2];
    const TPreparedObject &first = r.Pages[0].Objects[3];
    EXPECT_DOUBLE_EQ(first.Rect.top(), label.Rect.top());
    EXPECT_DOUBLE_EQ(first.Rect.left() - label.Rect.left(), 100);
}

TEST(Bands, HighlightsAndRotationGiveTheObjectItsLook)
{
    auto sales = Sales();
    const QString line = Band(kMaster, QStringLiteral("MasterData1"), 40, 20,
                              Memo(QStringLiteral("D"), 0, 0, 300, 20, QStringLiteral("[sales.\"SUM\"]"),
                                   QStringLiteral("Highlight.Condition=\"Value &gt; 9\" Highlight.Font.Color=\"255\" "
                                                  "Highlight.Fill.BackColor=\"65535\" Rotation=\"90\"")),
                              QStringLiteral("DataSetName=\"sales\""));
    const TPreparedReport r = Prepare(Template(line), {sales.get()});
    ASSERT_EQ(r.Pages.at(0).Objects.size(), 4u);
    for (const TPreparedObject &o : r.Pages[0].Objects) {
        SCOPED_TRACE(o.Text.toStdString());
        const bool high = o.Text.toInt() > 9;
        EXPECT_EQ(o.View->Font.Color, high ? QColor(Qt::red) : QColor(Qt::black));
        EXPECT_EQ(o.View->Fill, high ? QColor(Qt::yellow) : QColor());
        EXPECT_EQ(o.View->Rotation, 90);
    }
}

} // namespace
