#include "ReportTestSupport.h"

#include "reports/DataSet.h"
#include "reports/Report.h"
#include "reports/ReportEngine.h"

#include "support/TestLog.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const QString kMaster = QStringLiteral("TfrxMasterData");

std::vector<QStringList> Rows(int n, int groupSize = 0)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({QString::number(i), groupSize ? QStringLiteral("Г%1").arg((i - 1) / groupSize + 1) : QString(),
                        QStringLiteral("Строка %1").arg(i)});
    return rows;
}

std::unique_ptr<TTableDataSet> Numbers(int n, int groupSize = 0)
{
    return Table(QStringLiteral("kanal1"), {QStringLiteral("N"), QStringLiteral("G"), QStringLiteral("TEXT")},
                 Rows(n, groupSize));
}

TPreparedReport Prepare(const QByteArray &xml, std::vector<TReportDataSet *> dataSets)
{
    TReport report;
    EXPECT_TRUE(report.LoadFromData(xml, QStringLiteral("test.fr3")));
    for (TReportDataSet *ds : dataSets)
        report.AddDataSet(ds);
    EXPECT_TRUE(report.PrepareReport());
    return report.Prepared();
}

// A list band: header, one line per row, footer with the aggregates.
QString ListBands(const QString &footerText, const QString &headerExtra = QString())
{
    return Band(QStringLiteral("TfrxHeader"), QStringLiteral("Header1"), 40, 20,
                Memo(QStringLiteral("H"), 0, 0, 300, 20, QStringLiteral("Заголовок")), headerExtra)
         + Band(kMaster, QStringLiteral("MasterData1"), 80, 20,
                Memo(QStringLiteral("D"), 0, 0, 300, 20, QStringLiteral("[kanal1.\"TEXT\"]")),
                QStringLiteral("DataSetName=\"kanal1\""))
         + Band(QStringLiteral("TfrxFooter"), QStringLiteral("Footer1"), 120, 20,
                Memo(QStringLiteral("F"), 0, 0, 300, 20, footerText));
}

TEST(Prepare, AMasterBandPrintsEachRowBetweenItsHeaderAndFooter)
{
    auto data = Numbers(3);
    const TPreparedReport r = Prepare(Template(ListBands(QStringLiteral("Конец"))), {data.get()});
    ASSERT_EQ(r.Pages.size(), 1u);
    EXPECT_EQ(ReportTexts(r), (QStringList{QStringLiteral("Заголовок"), QStringLiteral("Строка 1"), QStringLiteral("Строка 2"),
                                           QStringLiteral("Строка 3"), QStringLiteral("Конец")}));
}

TEST(Prepare, PagesBreakAndRepeatTheirHeadersAndFooters)
{
    // 100 mm of paper less 20 mm of margins is 302 px: a 20 px page header,
    // a 20 px page footer, a 20 px repeated header and 20 px lines leave room
    // for 12 lines on the first page (title 20 px) and 13 on the others.
    auto data = Numbers(40);
    const QString bands = Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title"), 0, 20,
                               Memo(QStringLiteral("T"), 0, 0, 300, 20, QStringLiteral("Титул")))
                        + Band(QStringLiteral("TfrxPageHeader"), QStringLiteral("PH"), 20, 20,
                               Memo(QStringLiteral("PHM"), 0, 0, 300, 20, QStringLiteral("Шапка страницы")))
                        + ListBands(QStringLiteral("Конец"), QStringLiteral("ReprintOnNewPage=\"True\""))
                        + Band(QStringLiteral("TfrxPageFooter"), QStringLiteral("PF"), 200, 20,
                               Memo(QStringLiteral("PFM"), 0, 0, 300, 20, QStringLiteral("Страница [Page#] из [TotalPages#]")));
    const TPreparedReport r = Prepare(Template(bands, 100), {data.get()});
    ASSERT_EQ(r.Pages.size(), 4u);
    int line = 1;
    for (size_t p = 0; p < r.Pages.size(); ++p) {
        SCOPED_TRACE(p);
        QStringList texts = PageTexts(r.Pages[p]);
        if (p == 0) {
            EXPECT_EQ(texts.takeFirst(), QStringLiteral("Титул"));
        }
        EXPECT_EQ(texts.takeFirst(), QStringLiteral("Шапка страницы"));
        EXPECT_EQ(texts.takeFirst(), QStringLiteral("Заголовок"));
        EXPECT_EQ(texts.takeLast(), QStringLiteral("Страница %1 из 4").arg(p + 1));
        if (p == 3) {
            EXPECT_EQ(texts.takeLast(), QStringLiteral("Конец"));
        }
        for (const QString &text : texts)
            EXPECT_EQ(text, QStringLiteral("Строка %1").arg(line++));
        // Nothing reaches into the page footer.
        for (const TPreparedObject &o : r.Pages[p].Objects)
            EXPECT_LE(o.Rect.bottom(), r.Pages[p].Printable.bottom() + 0.01);
    }
    EXPECT_EQ(line, 41);
}

TEST(Prepare, ThePageCountIsRightWhenAnExpressionComputesWithIt)
{
    auto data = Numbers(40);
    const QString bands = ListBands(QStringLiteral("Конец"))
                        + Band(QStringLiteral("TfrxPageFooter"), QStringLiteral("PF"), 200, 20,
                               Memo(QStringLiteral("A"), 0, 0, 300, 20, QStringLiteral("[TotalPages# - Page#]"))
                                   + Memo(QStringLiteral("B"), 300, 0, 300, 20, QStringLiteral("[TotalPages#]"),
                                          QStringLiteral("DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.1f\"")));
    const TPreparedReport r = Prepare(Template(bands, 100), {data.get()});
    const int pages = static_cast<int>(r.Pages.size());
    ASSERT_EQ(pages, 3);
    for (int p = 0; p < pages; ++p) {
        const QStringList texts = PageTexts(r.Pages[p]);
        EXPECT_EQ(texts.at(texts.size() - 2), QString::number(pages - 1 - p));
        EXPECT_EQ(texts.last(), QStringLiteral("3,0"));
        EXPECT_EQ(r.Pages[p].Objects.back().Value.toInt(), 3);
    }
}

TEST(Prepare, FirstAndLastPageOptionsOfPageBands)
{
    auto data = Numbers(30);
    const QString bands = Band(QStringLiteral("TfrxPageHeader"), QStringLiteral("PH"), 20, 20,
                               Memo(QStringLiteral("PHM"), 0, 0, 300, 20, QStringLiteral("Шапка")),
                               QStringLiteral("PrintOnFirstPage=\"False\""))
                        + ListBands(QStringLiteral("Конец"))
                        + Band(QStringLiteral("TfrxPageFooter"), QStringLiteral("PF"), 200, 20,
                               Memo(QStringLiteral("PFM"), 0, 0, 300, 20, QStringLiteral("Подвал")),
                               QStringLiteral("PrintOnLastPage=\"False\""));
    const TPreparedReport r = Prepare(Template(bands, 100), {data.get()});
    ASSERT_GE(r.Pages.size(), 3u);
    EXPECT_FALSE(PageTexts(r.Pages.front()).contains(QStringLiteral("Шапка")));
    EXPECT_TRUE(PageTexts(r.Pages.front()).contains(QStringLiteral("Подвал")));
    EXPECT_TRUE(PageTexts(r.Pages.back()).contains(QStringLiteral("Шапка")));
    EXPECT_FALSE(PageTexts(r.Pages.back()).contains(QStringLiteral("Подвал")));
}

TEST(Prepare, AggregatesCountTheLinesOfTheirBand)
{
    auto data = Numbers(5);
    const struct {
        const char *Text;
        const char *Expected;
    } cases[] = {
        {"[SUM(<kanal1.\"N\">, MasterData1)]", "15"},
        {"[SUM(<kanal1.\"N\">)]", "15"},
        {"[SUM(<kanal1.\"N\"> * 2)]", "30"},
        {"[MIN(<kanal1.\"N\">, MasterData1)]", "1"},
        {"[MAX(<kanal1.\"N\">)]", "5"},
        {"[AVG(<kanal1.\"N\">)]", "3"},
        {"[COUNT(MasterData1)]", "5"},
        {"[SUM(<kanal1.\"N\">) / COUNT(MasterData1)]", "3"},
        {"[MAX(<kanal1.\"TEXT\">)]", "Строка 5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        const TPreparedReport r = Prepare(Template(ListBands(QString::fromUtf8(c.Text))), {data.get()});
        EXPECT_EQ(ReportTexts(r).last(), QString::fromUtf8(c.Expected));
    }
}

TEST(Prepare, PageTotalsStartOverOnEachPageAndRunningTotalsDoNot)
{
    auto data = Numbers(30);
    const QString bands = ListBands(QStringLiteral("[SUM(<kanal1.\"N\">)]"))
                        + Band(QStringLiteral("TfrxPageFooter"), QStringLiteral("PF"), 200, 20,
                               Memo(QStringLiteral("P1"), 0, 0, 300, 20, QStringLiteral("[SUM(<kanal1.\"N\">, MasterData1)]"))
                                   + Memo(QStringLiteral("P2"), 300, 0, 300, 20,
                                          QStringLiteral("[SUM(<kanal1.\"N\">, MasterData1, 2)]")));
    const TPreparedReport r = Prepare(Template(bands, 100), {data.get()});
    ASSERT_GE(r.Pages.size(), 2u);
    int first = 1, running = 0;
    for (const TPreparedPage &page : r.Pages) {
        QStringList texts = PageTexts(page);
        const int last = texts.filter(QStringLiteral("Строка")).last().mid(7).toInt();
        const int pageSum = (first + last) * (last - first + 1) / 2;
        running += pageSum;
        EXPECT_EQ(texts.at(texts.size() - 2), QString::number(pageSum));
        EXPECT_EQ(texts.last(), QString::number(running));
        first = last + 1;
    }
    EXPECT_EQ(running, 465);
}

TEST(Prepare, GroupsPrintTheirHeadersAndFootersWhereTheConditionChanges)
{
    auto data = Numbers(5, 2);   // Г1: 1 2, Г2: 3 4, Г3: 5
    const QString bands = Band(QStringLiteral("TfrxGroupHeader"), QStringLiteral("GH"), 60, 20,
                               Memo(QStringLiteral("G"), 0, 0, 300, 20, QStringLiteral("Группа [kanal1.\"G\"]")),
                               QStringLiteral("Condition=\"kanal1.&#34;G&#34;\""))
                        + Band(kMaster, QStringLiteral("MasterData1"), 80, 20,
                               Memo(QStringLiteral("D"), 0, 0, 300, 20, QStringLiteral("[kanal1.\"N\"]")),
                               QStringLiteral("DataSetName=\"kanal1\""))
                        + Band(QStringLiteral("TfrxGroupFooter"), QStringLiteral("GF"), 110, 20,
                               Memo(QStringLiteral("S"), 0, 0, 300, 20, QStringLiteral("Итого [SUM(<kanal1.\"N\">)]")))
                        + Band(QStringLiteral("TfrxReportSummary"), QStringLiteral("RS"), 150, 20,
                               Memo(QStringLiteral("T"), 0, 0, 300, 20, QStringLiteral("Всего [SUM(<kanal1.\"N\">, MasterData1)]")));
    const TPreparedReport r = Prepare(Template(bands), {data.get()});
    EXPECT_EQ(ReportTexts(r),
              (QStringList{QStringLiteral("Группа Г1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Итого 3"),
                           QStringLiteral("Группа Г2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("Итого 7"),
                           QStringLiteral("Группа Г3"), QStringLiteral("5"), QStringLiteral("Итого 5"),
                           QStringLiteral("Всего 15")}));
}

TEST(Prepare, DetailBandsRunForEachMasterLineAndFootersCloseTheInnermostBand)
{
    auto masters = Table(QStringLiteral("m"), {QStringLiteral("X")}, {{QStringLiteral("A")}, {QStringLiteral("B")}});
    auto details = Table(QStringLiteral("d"), {QStringLiteral("Y")}, {{QStringLiteral("1")}, {QStringLiteral("2")}});
    const QString bands = Band(kMaster, QStringLiteral("M"), 20, 20, Memo(QStringLiteral("A"), 0, 0, 100, 20, QStringLiteral("[m.\"X\"]")),
                               QStringLiteral("DataSetName=\"m\""))
                        + Band(QStringLiteral("TfrxDetailData"), QStringLiteral("D"), 50, 20,
                               Memo(QStringLiteral("B"), 0, 0, 100, 20, QStringLiteral("[m.\"X\"][d.\"Y\"]")),
                               QStringLiteral("DataSetName=\"d\""))
                        + Band(QStringLiteral("TfrxFooter"), QStringLiteral("F1"), 80, 20,
                               Memo(QStringLiteral("C"), 0, 0, 100, 20, QStringLiteral("строк [COUNT(D)]")))
                        + Band(QStringLiteral("TfrxFooter"), QStringLiteral("F2"), 110, 20,
                               Memo(QStringLiteral("E"), 0, 0, 100, 20, QStringLiteral("всего [COUNT(M)]")));
    const TPreparedReport r = Prepare(Template(bands), {masters.get(), details.get()});
    EXPECT_EQ(ReportTexts(r), (QStringList{QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("строк 2"),
                                           QStringLiteral("B"), QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("строк 2"),
                                           QStringLiteral("всего 2")}));
}

TEST(Prepare, StretchingMemosGrowTheirBandAndPushWhatIsBelow)
{
    auto data = Table(QStringLiteral("kanal1"), {QStringLiteral("TEXT")},
                      {{QStringLiteral("одна строка")},
                       {QStringLiteral("очень длинный текст, который не помещается в одну строку узкой ячейки и переносится")}});
    QString bands = Band(kMaster, QStringLiteral("MasterData1"), 20, 20,
                               Memo(QStringLiteral("A"), 0, 0, 120, 20, QStringLiteral("[kanal1.\"TEXT\"]"),
                                    QStringLiteral("StretchMode=\"smActualHeight\""))
                                   + Memo(QStringLiteral("B"), 120, 0, 60, 20, QStringLiteral("рамка"),
                                          QStringLiteral("StretchMode=\"smMaxHeight\""))
                                   + Memo(QStringLiteral("C"), 0, 20, 120, 10, QStringLiteral("под")),
                               QStringLiteral("DataSetName=\"kanal1\" Stretched=\"True\" Height=\"30\""))
                        + Band(QStringLiteral("TfrxFooter"), QStringLiteral("F"), 60, 20,
                               Memo(QStringLiteral("D"), 0, 0, 100, 20, QStringLiteral("конец")));
    const TPreparedReport r = Prepare(Template(bands.replace(QStringLiteral("Height=\"20\" DataSetName"), QStringLiteral("DataSetName"))),
                                      {data.get()});
    const std::vector<TPreparedObject> &o = r.Pages.at(0).Objects;
    ASSERT_EQ(o.size(), 7u);
    // Line 1 fits: nothing moves.
    EXPECT_DOUBLE_EQ(o[0].Rect.height(), 20);
    EXPECT_DOUBLE_EQ(o[2].Rect.top() - o[0].Rect.top(), 20);
    // Line 2 grows: the memo below moves down by as much, the framed one reaches the bottom.
    const double grown = o[3].Rect.height();
    EXPECT_GT(grown, 40);
    EXPECT_DOUBLE_EQ(o[5].Rect.top(), o[3].Rect.bottom());
    EXPECT_DOUBLE_EQ(o[4].Rect.bottom(), o[5].Rect.bottom());
    EXPECT_DOUBLE_EQ(o[6].Rect.top(), o[5].Rect.bottom());
}

TEST(Prepare, UnknownAndEmptyDataSetsPrintNothingAndSayWhy)
{
    TTestLog log;
    auto empty = Table(QStringLiteral("kanal1"), {QStringLiteral("N")}, {});
    const QString bands = Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("T"), 0, 20,
                               Memo(QStringLiteral("A"), 0, 0, 300, 20, QStringLiteral("Объект: [shapka.\"NAME\"]")))
                        + ListBands(QStringLiteral("Конец"))
                        + Band(kMaster, QStringLiteral("Other"), 200, 20,
                               Memo(QStringLiteral("B"), 0, 0, 300, 20, QStringLiteral("[errors.\"H4\"]")),
                               QStringLiteral("DataSetName=\"errors\""));
    const TPreparedReport r = Prepare(Template(bands), {empty.get()});
    ASSERT_EQ(r.Pages.size(), 1u);
    EXPECT_EQ(ReportTexts(r), QStringList{QStringLiteral("Объект: ")});
    const QStringList rows = log.Rows();
    EXPECT_EQ(rows.filter(QStringLiteral("«shapka»")).size(), 1);
    EXPECT_EQ(rows.filter(QStringLiteral("«errors»")).size(), 1);
}

TEST(Prepare, UserDataSetsAreCalledInTheEngineOrder)
{
    QStringList calls;
    int row = 0;
    TUserDataSet kanal1(QStringLiteral("kanal1"), {QStringLiteral("V")});
    kanal1.SetFirstCallBack([&] { calls << QStringLiteral("First"); row = 0; });
    kanal1.SetNextCallBack([&] { calls << QStringLiteral("Next"); ++row; });
    kanal1.SetCheckEOFCallBack([&](bool &eof) { calls << QStringLiteral("CheckEOF"); eof = row >= 2; });
    kanal1.SetGetValueCallBack([&](const QString &name, QVariant &value) {
        calls << QStringLiteral("GetValue ") + name;
        if (name == u"V")
            value = row * 10;
    });
    TUserDataSet shapka(QStringLiteral("shapka"), {QStringLiteral("S")});
    shapka.SetGetValueCallBack([&](const QString &name, QVariant &value) {
        calls << QStringLiteral("shapka ") + name;
        if (name == u"S")
            value = QStringLiteral("01.03.2024");
    });
    const QString bands = Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("T"), 0, 20,
                               Memo(QStringLiteral("A"), 0, 0, 300, 20, QStringLiteral("[shapka.\"S\"][shapka.\"NONE\"]")))
                        + Band(kMaster, QStringLiteral("MasterData1"), 80, 20,
                               Memo(QStringLiteral("D"), 0, 0, 300, 20, QStringLiteral("[kanal1.\"V\"]")),
                               QStringLiteral("DataSetName=\"kanal1\""));
    const TPreparedReport r = Prepare(Template(bands), {&kanal1, &shapka});
    EXPECT_EQ(ReportTexts(r), (QStringList{QStringLiteral("01.03.2024"), QStringLiteral("0"), QStringLiteral("10")}));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("shapka S"), QStringLiteral("shapka NONE"), QStringLiteral("First"),
                                  QStringLiteral("CheckEOF"), QStringLiteral("GetValue V"), QStringLiteral("Next"),
                                  QStringLiteral("CheckEOF"), QStringLiteral("GetValue V"), QStringLiteral("Next"),
                                  QStringLiteral("CheckEOF")}));
}

TEST(Prepare, TenThousandRowsPrepareIntoTheirPages)
{
    auto data = Numbers(10000);
    const QString bands = Band(kMaster, QStringLiteral("MasterData1"), 20, 20,
                               Memo(QStringLiteral("D"), 0, 0, 300, 20, QStringLiteral("[kanal1.\"TEXT\"]")),
                               QStringLiteral("DataSetName=\"kanal1\""));
    const TPreparedReport r = Prepare(Template(bands), {data.get()});
    // 297 mm less 20 mm of margins holds 52 lines of 20 px.
    ASSERT_EQ(r.Pages.size(), 193u);
    EXPECT_EQ(PageTexts(r.Pages.back()).last(), QStringLiteral("Строка 10000"));
}

TEST(Prepare, ADataSetThatNeverEndsIsStopped)
{
    TTestLog log;
    TUserDataSet endless(QStringLiteral("endless"), {});
    endless.SetCheckEOFCallBack([](bool &eof) { eof = false; });
    const TPreparedReport r = Prepare(Template(Band(kMaster, QStringLiteral("Empty"), 20, 0, QString(),
                                                    QStringLiteral("DataSetName=\"endless\""))),
                                      {&endless});
    EXPECT_EQ(r.Pages.size(), 1u);
    EXPECT_TRUE(log.Contains(QStringLiteral("Empty")));
}

TEST(Prepare, WhatGoesWrongIsAnsweredOnceAsAProblem)
{
    TTestLog log;
    auto data = Numbers(200);
    const QString bands = Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("T"), 0, 20,
                               Memo(QStringLiteral("A"), 0, 0, 300, 20, QStringLiteral("[shapka.\"NAME\"] [errors.\"H4\"]")))
                        + ListBands(QStringLiteral("[SUM(<kanal1.\"TEXT\"> * 2)]"))
                        + Band(QStringLiteral("TfrxReportSummary"), QStringLiteral("S"), 200, 20,
                               Memo(QStringLiteral("B"), 0, 0, 300, 20, QStringLiteral("Всего")));
    TReport report;
    ASSERT_TRUE(report.LoadFromData(Template(bands), QStringLiteral("problems.fr3")));
    TEngineInput input;
    input.DataSets = {data.get()};
    input.Title = QStringLiteral("problems");
    input.MaxPages = 2;
    std::vector<TReportProblem> problems;
    QStringList unused;
    const TPreparedReport r = PrepareLayout(report.Layout(), input, &problems, &unused);
    std::map<TProblemKind, int> kinds;
    for (const TReportProblem &p : problems) {
        ++kinds[p.Kind];
        EXPECT_TRUE(p.IsFailure());
        EXPECT_TRUE(log.Contains(p.Message));
    }
    EXPECT_EQ(kinds[TProblemKind::MissingDataSet], 2);   // shapka and errors, each once
    EXPECT_EQ(kinds[TProblemKind::AggregateFailed], 1);  // however many lines fail
    EXPECT_EQ(kinds[TProblemKind::Truncated], 1);
    EXPECT_EQ(r.Pages.size(), 2u);
    EXPECT_FALSE(ReportTexts(r).contains(QStringLiteral("Всего")));
    EXPECT_TRUE(unused.isEmpty());
}

TEST(Prepare, AFailingDataSetFailsThePreparationWithALogLine)
{
    TTestLog log;
    TUserDataSet broken(QStringLiteral("kanal1"), {});
    broken.SetFirstCallBack([] { throw std::runtime_error("нет связи с базой"); });
    TReport report;
    ASSERT_TRUE(report.LoadFromData(Template(ListBands(QStringLiteral("x"))), QStringLiteral("broken.fr3")));
    report.AddDataSet(&broken);
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_TRUE(log.Contains(QStringLiteral("нет связи с базой")));
}

TEST(Prepare, TitleBeforeHeaderAndPageObjects)
{
    const QString bands = Band(QStringLiteral("TfrxPageHeader"), QStringLiteral("PH"), 0, 20,
                               Memo(QStringLiteral("P"), 0, 0, 100, 20, QStringLiteral("шапка")))
                        + Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("T"), 30, 20,
                               Memo(QStringLiteral("T"), 0, 0, 100, 20, QStringLiteral("титул")))
                        + Memo(QStringLiteral("W"), 500, 0, 100, 20, QStringLiteral("всегда"));
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before);
        QByteArray xml = Template(bands);
        if (!before)
            xml.replace("BottomMargin=\"10\"", "BottomMargin=\"10\" TitleBeforeHeader=\"False\"");
        const TPreparedReport r = Prepare(xml, {});
        const QStringList texts = ReportTexts(r);
        EXPECT_EQ(texts, before ? (QStringList{QStringLiteral("титул"), QStringLiteral("всегда"), QStringLiteral("шапка")})
                                : (QStringList{QStringLiteral("шапка"), QStringLiteral("всегда"), QStringLiteral("титул")}));
    }
}

} // namespace
