#include "ReportTestSupport.h"

#include "reports/ExprFunctions.h"
#include "reports/Report.h"

#include "support/TestLog.h"

#include <gtest/gtest.h>

namespace {

// A list of codes and sums: each line prints a code and a sum, the summary
// a memo; the script and the events are the case's.
QStringList PrintWith(const QString &script, const QString &summary, const QString &lineEvents = QString(),
                const QString &codeEvents = QString(), const QString &sumEvents = QString())
{
    auto data = Table(QStringLiteral("sales"), {QStringLiteral("CODE"), QStringLiteral("SUM")},
                      {{QStringLiteral("4276123412341234"), QStringLiteral("10")},
                       {QStringLiteral("5469987698769876"), QStringLiteral("25,5")},
                       {QStringLiteral("2202000000000001"), QStringLiteral("4,5")}});
    const QString bands = Band(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 20, 20,
                               Memo(QStringLiteral("Code"), 0, 0, 300, 20, QStringLiteral("[sales.\"CODE\"]"), codeEvents)
                                   + Memo(QStringLiteral("Sum"), 300, 0, 200, 20, QStringLiteral("[sales.\"SUM\"]"), sumEvents),
                               QStringLiteral("DataSetName=\"sales\" ") + lineEvents)
                        + Band(QStringLiteral("TfrxReportSummary"), QStringLiteral("Summary"), 60, 20,
                               Memo(QStringLiteral("Total"), 0, 0, 500, 20, summary));
    const QString root = QStringLiteral("ScriptText.Text=\"%1\"")
                             .arg(script.toHtmlEscaped().replace(u'\n', QStringLiteral("&#13;&#10;")));
    TReport report;
    EXPECT_TRUE(report.LoadFromData(Template(bands, 297, root), QStringLiteral("script.fr3")));
    report.AddDataSet(data.get());
    EXPECT_TRUE(report.PrepareReport());
    return ReportTexts(report.Prepared());
}

TEST(Script, AGrandTotalSummedInAnEventPrintsInTheSummary)
{
    const QStringList texts = PrintWith(QStringLiteral("var\n  Total: Extended;\n  Lines: Integer;\n\n"
                                                 "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\n"
                                                 "begin\n  Total := Total + <sales.\"SUM\">;\n  Inc(Lines);\nend;\n\n"
                                                 "begin\n  Total := 0;\nend."),
                                  QStringLiteral("Итого [Total] в [Lines] строках"),
                                  QStringLiteral("OnBeforePrint=\"MasterData1OnBeforePrint\""));
    EXPECT_EQ(texts.last(), QStringLiteral("Итого 40 в 3 строках"));
}

TEST(Script, EventsChangeTextLookAndVisibility)
{
    const QString script = QStringLiteral(
        "function Mask(S: String): String;\nbegin\n  Result := Copy(S, 1, 4) + ' **** ' + Copy(S, Length(S) - 3, 4);\nend;\n\n"
        "procedure CodeOnBeforePrint(Sender: TfrxComponent);\nbegin\n  Code.Text := Mask(<sales.\"CODE\">);\nend;\n\n"
        "procedure SumOnAfterData(Sender: TfrxComponent);\nbegin\n"
        "  TfrxMemoView(Sender).Text := 'Сумма: ' + Sum.Text;\n"
        "  if <sales.\"SUM\"> > 20 then Sum.Font.Color := clRed else Sum.Font.Color := clBlack;\n"
        "  Sum.Visible := <sales.\"SUM\"> > 5;\nend;\n\nbegin\nend.");
    const QStringList texts = PrintWith(script, QStringLiteral("[Mask('1111222233334444')]"), QString(),
                                  QStringLiteral("OnBeforePrint=\"CodeOnBeforePrint\""), QStringLiteral("OnAfterData=\"SumOnAfterData\""));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("4276 **** 1234"), QStringLiteral("Сумма: 10"), QStringLiteral("5469 **** 9876"),
                                  QStringLiteral("Сумма: 25,5"), QStringLiteral("2202 **** 0001"), QStringLiteral("1111 **** 4444")}));
}

TEST(Script, StatementsOfTheSubsetRun)
{
    const struct {
        const char *Case;
        const char *Main;
        const char *Expected;
    } cases[] = {
        {"for and if", "for i := 1 to 5 do if i mod 2 = 1 then S := S + IntToStr(i);", "135"},
        {"downto, break and continue", "for i := 9 downto 1 do begin if i = 7 then continue; if i < 5 then break; S := S + IntToStr(i); end;", "9865"},
        {"while", "i := 1; while i < 100 do i := i * 3; S := IntToStr(i);", "243"},
        {"repeat", "i := 0; repeat Inc(i, 2) until i >= 7; S := IntToStr(i);", "8"},
        {"case", "i := 2; case i of 1: S := 'один'; 2, 3: S := 'два или три'; else S := 'много'; end;", "два или три"},
        {"report variables by Set and Get", "Set('Extra', 'из сценария'); S := Get('Extra');", "из сценария"},
        {"exit leaves the block", "S := 'до'; exit; S := 'после';", "до"},
        {"comments are skipped", "{ S := 'нет'; } S := 'да'; // S := 'нет';\n (* S := 'нет' *)", "да"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const QString script = QStringLiteral("var\n  S: String;\n  i: Integer;\n\nbegin\n") + QString::fromUtf8(c.Main)
                             + QStringLiteral("\nend.");
        EXPECT_EQ(PrintWith(script, QStringLiteral("[S]")).last(), QString::fromUtf8(c.Expected));
    }
}

TEST(Script, AStatementOutsideTheSubsetIsReportedOnceAndTheRestPrints)
{
    TTestLog log;
    const QString script = QStringLiteral("var\n  Total: Extended;\n\n"
                                          "procedure MasterData1OnBeforePrint(Sender: TfrxComponent);\nbegin\n"
                                          "  with Sum do Visible := False;\n"
                                          "  Total := Total + <sales.\"SUM\">;\nend;\n\nbegin\nend.");
    const QStringList texts = PrintWith(script, QStringLiteral("[Total]"), QStringLiteral("OnBeforePrint=\"MasterData1OnBeforePrint\""));
    EXPECT_EQ(texts.size(), 7);
    EXPECT_EQ(texts.last(), QStringLiteral("40"));
    const QStringList rows = log.Rows().filter(QStringLiteral("строка 6"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.front().contains(QStringLiteral("with")));
}

TEST(Script, ARunawayLoopIsStoppedAndTheReportStillPrints)
{
    TTestLog log;
    const QStringList texts = PrintWith(QStringLiteral("var\n  i: Integer;\n\nbegin\n  while True do Inc(i);\nend."), QStringLiteral("конец"));
    EXPECT_EQ(texts.last(), QStringLiteral("конец"));
    EXPECT_EQ(log.Rows().filter(QStringLiteral("строка 5")).size(), 1);
}

TEST(Script, HostFunctionsRegisteredByTheProgramAreCalled)
{
    RegisterReportFunction({QStringLiteral("MeterUnit"), 1, 1, [](const QVariantList &args, TEvalContext &) -> QVariant {
                                return args[0].toInt() == 13 ? QStringLiteral("ГДж") : QStringLiteral("Гкал");
                            }});
    EXPECT_EQ(PrintWith(QStringLiteral("var\n  U: String;\n\nbegin\n  U := MeterUnit(13);\nend."), QStringLiteral("[U] / [MeterUnit(5)]")).last(),
              QStringLiteral("ГДж / Гкал"));
}

} // namespace
