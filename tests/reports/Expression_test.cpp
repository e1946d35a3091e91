#include "ReportTestSupport.h"

#include "reports/DataSet.h"
#include "reports/Report.h"

#include "support/TestLog.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
    const char *Text;
    QString Expected;   // the memo's text; for errors a part of it
    bool Error = false;
};

// Prepares one memo per case in a master band over one row and answers the
// memo texts in case order.
QStringList Evaluate(const std::vector<TCase> &cases, int rows = 1)
{
    QString memos;
    for (size_t i = 0; i < cases.size(); ++i)
        memos += Memo(QStringLiteral("M%1").arg(i), 0, i * 3.0, 700, 3, QString::fromUtf8(cases[i].Text));
    const QByteArray xml = Template(Band(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 10,
                                         cases.size() * 3.0, memos, QStringLiteral("DataSetName=\"kanal1\"")),
                                    2000, QString(),
                                    QStringLiteral("<Variables><item Name=\" Отчет\"/><item Name=\"Rate\" Value=\"2 * 3\"/>"
                                                   "<item Name=\"Period\" Value=\"'из шаблона'\"/></Variables>\n"));
    std::vector<QStringList> data(rows, QStringList{QStringLiteral("01-02.03.2024"), QStringLiteral("1,5"), QStringLiteral("10"),
                                                    QStringLiteral("Ромашка"), QString(), QStringLiteral("05.03.2024")});
    auto kanal1 = Table(QStringLiteral("kanal1"),
                        {QStringLiteral("DT"), QStringLiteral("E1"), QStringLiteral("V1"), QStringLiteral("NAME"),
                         QStringLiteral("EMPTY"), QStringLiteral("D")},
                        data);
    TReport report;
    EXPECT_TRUE(report.LoadFromData(xml, QStringLiteral("expr.fr3")));
    report.AddDataSet(kanal1.get());
    report.SetVariable(QStringLiteral("Period"), QStringLiteral("март 2024"));
    EXPECT_TRUE(report.PrepareReport());
    QStringList texts = ReportTexts(report.Prepared());
    return texts.mid(0, static_cast<qsizetype>(cases.size()));
}

TEST(Expression, MemoTextEvaluatesAsTheTemplatesExpect)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const std::vector<TCase> cases = {
        {"[kanal1.\"E1\"]", QStringLiteral("1,5")},
        {"[<kanal1.\"E1\">]", QStringLiteral("1,5")},
        {"[kanal1.\"DT\"]", QStringLiteral("01-02.03.2024")},
        {"Абонент: [<kanal1.\"NAME\">].", QStringLiteral("Абонент: Ромашка.")},
        {"[Period]", QStringLiteral("март 2024")},
        {"[<Period>]", QStringLiteral("март 2024")},
        {"[Rate + 1]", QStringLiteral("7")},
        {"[<kanal1.\"E1\"> * 2 + 1]", QStringLiteral("4")},
        {"[2 + 3 * 4]", QStringLiteral("14")},
        {"[(2 + 3) * 4]", QStringLiteral("20")},
        {"[10 / 4]", QStringLiteral("2,5")},
        {"[10 div 4]", QStringLiteral("2")},
        {"[10 mod 4]", QStringLiteral("2")},
        {"[-<kanal1.\"V1\">]", QStringLiteral("-10")},
        {"[<kanal1.\"V1\"> - <kanal1.\"E1\">]", QStringLiteral("8,5")},
        {"['Итого: ' + <kanal1.\"NAME\">]", QStringLiteral("Итого: Ромашка")},
        {"['Q = ' + <kanal1.\"E1\">]", QStringLiteral("Q = 1,5")},
        {"['5' + 2]", QStringLiteral("7")},
        {"[IIF(<kanal1.\"E1\"> > 1, 'больше', 'меньше')]", QStringLiteral("больше")},
        {"[IIF(<kanal1.\"NAME\"> = 'Ромашка', 1, 1/0)]", QStringLiteral("1")},
        {"[<kanal1.\"V1\"> >= 10]", QStringLiteral("True")},
        {"[(1 < 2) and (3 > 4)]", QStringLiteral("False")},
        {"[(1 < 2) or (3 > 4)]", QStringLiteral("True")},
        {"[not (1 = 1)]", QStringLiteral("False")},
        {"[<kanal1.\"EMPTY\"> = '']", QStringLiteral("True")},
        {"[FormatFloat('#,##0.00', 1234.5)]", QStringLiteral("1\u00A0234,50")},
        {"[FormatDateTime('d mmmm yyyy', <kanal1.\"D\">)]", QStringLiteral("5 Март 2024")},
        {"[Format('%2.1f / %d', [<kanal1.\"E1\">, 3])]", QStringLiteral("1,5 / 3")},
        {"[Copy('Теплосчетчик', 1, 5)]", QStringLiteral("Тепло")},
        {"[Copy('abc', 3, 10)]", QStringLiteral("c")},
        {"[Trim('  а б  ')]", QStringLiteral("а б")},
        {"[Length(<kanal1.\"NAME\">)]", QStringLiteral("7")},
        {"[UpperCase('гкал')]", QStringLiteral("ГКАЛ")},
        {"[Round(2.5)] [Round(3.5)]", QStringLiteral("2 4")},
        {"[<kanal1.\"EMPTY\">]", QString()},
        {"[<kanal1.\"NOFIELD\">]", QString()},
        {"[nosuch.\"X\"]", QString()},
        {"[Page#] из [TotalPages#]", QStringLiteral("1 из 1")},
        {"[Line#]", QStringLiteral("1")},
        {"Дата: [Date]", QStringLiteral("Дата: ") + today},
        {"[<kanal1.\"E1\"> #n%2.3f]", QStringLiteral("1,500")},
        {"[<kanal1.\"D\"> #dmmmm]", QStringLiteral("Март")},
        {"['a'#32'b']", QStringLiteral("a b")},
        {"[Copy('[x]', 2, 1)]", QStringLiteral("x")},
        {"[$1F]", QStringLiteral("31")},
        {"a [b", QStringLiteral("a [b")},
        {"[ ]", QStringLiteral("[ ]")},
        {"[1 +]", QStringLiteral("ошибка в [1 +]"), true},
        {"[Unknown(1)]", QStringLiteral("Unknown"), true},
        {"[1/0]", QStringLiteral("деление на ноль"), true},
        {"[nosuchvar]", QStringLiteral("nosuchvar"), true},
        {"[Copy('a')]", QStringLiteral("Copy"), true},
        {"[<kanal1.\"NAME\"> * 2]", QStringLiteral("Ромашка"), true},
        {"[SUM(<kanal1.\"E1\">, NoBand)]", QStringLiteral("NoBand"), true},
        {"[FormatFloat('%q', 1)] [Format('%q', [1])]", QStringLiteral("ошибка"), true},
    };
    const QStringList texts = Evaluate(cases);
    ASSERT_EQ(texts.size(), static_cast<qsizetype>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Text);
        if (cases[i].Error) {
            EXPECT_TRUE(texts[i].contains(QStringLiteral("ошибка"))) << texts[i].toStdString();
            EXPECT_TRUE(texts[i].contains(cases[i].Expected)) << texts[i].toStdString();
        } else {
            EXPECT_EQ(texts[i], cases[i].Expected);
        }
    }
}

TEST(Expression, ABadExpressionIsLoggedOnceHoweverManyLinesPrintIt)
{
    TTestLog log;
    const std::vector<TCase> cases = {{"[<kanal1.\"NAME\"> * 2]", QString(), true}, {"[1 +]", QString(), true}};
    Evaluate(cases, 5);
    const QStringList rows = log.Rows();
    EXPECT_EQ(rows.filter(QStringLiteral("[<kanal1.\"NAME\"> * 2]")).size(), 1);
    EXPECT_EQ(rows.filter(QStringLiteral("[1 +]")).size(), 1);
}

TEST(Expression, LongChainsOfOperatorsEvaluateLeftToRightWithoutExhaustingTheStack)
{
    const auto chain = [](const QString &first, const QString &op, const QString &term, int terms) {
        QString text = u'[' + first;
        for (int i = 1; i < terms; ++i)
            text += op + term;
        return text + u']';
    };
    const struct {
        const char *Case;
        QString Text;
        QString Expected;
    } cases[] = {
        {"100,000 sums", chain(QStringLiteral("1"), QStringLiteral("+"), QStringLiteral("1"), 100000), QStringLiteral("100000")},
        {"differences from the left", chain(QStringLiteral("100000"), QStringLiteral(" - "), QStringLiteral("1"), 100000),
         QStringLiteral("1")},
        {"200,000 joins", chain(QStringLiteral("'a'"), QStringLiteral("+"), QStringLiteral("'a'"), 200000),
         QString(200000, u'a')},
        {"products and sums keep their precedence", chain(QStringLiteral("2*3"), QStringLiteral("+"), QStringLiteral("2*3"), 50000),
         QStringLiteral("300000")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        TReport report;
        ASSERT_TRUE(report.LoadFromData(Template(Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("T"), 0, 20,
                                                      Memo(QStringLiteral("M"), 0, 0, 200, 20, c.Text)))));
        ASSERT_TRUE(report.PrepareReport());
        const QStringList texts = ReportTexts(report.Prepared());
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts.front().size(), c.Expected.size());
        EXPECT_TRUE(texts.front() == c.Expected);
    }
}

TEST(Expression, AMemoWithoutExpressionsPrintsItsBrackets)
{
    TReport report;
    ASSERT_TRUE(report.LoadFromData(Template(Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("T"), 0, 20,
                                                  Memo(QStringLiteral("M"), 0, 0, 200, 20, QStringLiteral("[Page#] <b>"),
                                                       QStringLiteral("AllowExpressions=\"False\""))
                                                      + Memo(QStringLiteral("N"), 200, 0, 200, 20, QStringLiteral("{1 + 1}"),
                                                             QStringLiteral("ExpressionDelimiters=\"{,}\""))))));
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(ReportTexts(report.Prepared()), (QStringList{QStringLiteral("[Page#] <b>"), QStringLiteral("2")}));
}

} // namespace
