#include "core/NumberText.h"
#include "core/DateText.h"
#include "services/glt2/Glt2HtmlReport.h"
#include "services/HtmlReportFile.h"
#include "storage/CounterDB.h"
#include "storage/glt2/Glt2Tables.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"

#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

// The HTML page of meter 9 on a database file of its own; energies in MWh
// and times in hours, so that the summary shows the stored values.
class Glt2HtmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FPage.Name = QStringLiteral("Котельная <№1> & O'Brien");
        FPage.Address = QStringLiteral("12");
        FPage.Number = QStringLiteral("0000012345");
        FPage.CID = 9;
    }
    void Describe(const char *name, std::int64_t mask, int code)
    {
        FFile.Db().UpdateIBQueryValues("INSERT INTO FIELDINFO (CID, FTYPE, NAME, NUM, WIDTH, VISIBLE, TABLETYPE, RAZR) "
                                       "VALUES (9, ?, ?, 1, 70, 1, 1, ?)",
                                       {qint64(mask), QString::fromLatin1(name), code});
    }
    // E1 (MWh), V1 (m3) and TRUN (seconds) are summarized; T1 and DT are not.
    void DescribeCurrentColumns()
    {
        Describe("DT", FieldBit(0), 0);
        Describe("E1", FieldBit(1), 6);
        Describe("T1", FieldBit(19), 89);
        Describe("V1", FieldBit(5), 20);
        Describe("TRUN", FieldBit(33), 32);
    }
    void AddRow(const char *table, const char *date, double e1, double v1, int trun)
    {
        FFile.Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO %1 (CID, DT, E1, V1, TRUN) VALUES (9, ?, ?, ?, ?)")
                                           .arg(QLatin1String(table)),
                                       {WallTime(QDateTime::fromString(QLatin1String(date), "dd.MM.yyyy HH:mm")), e1, v1, trun});
    }
    QStringList Lines() { return Glt2HtmlLines(FPage, FFile.Db()); }
    // The line after the one that equals `line`.
    QString After(const QStringList &lines, const QString &line) { return lines.value(lines.indexOf(line) + 1); }
    static QString Cell(const QString &text) { return "<td class=\"noborder\">" + text + "</td>"; }
    static QString Small(const QString &text)
    {
        return "<td style=\"text-align:center;font-size:8px;font-weight:bold;\">" + text + "</td>";
    }
    QString SummaryValues(const QStringList &lines) { return lines.value(lines.size() - 4); }

    TTestSettings FSettings;
    TTestLog FLog;
    TTestDatabase FFile;
    TGlt2HtmlPage FPage;
};

TEST_F(Glt2HtmlTest, TheIdentityIsEscapedAndThePeriodLineFollowsTheFilter)
{
    FPage.SystemsLine = QStringLiteral("Схема1 / Схема 2");
    FPage.SchemeLine = QStringLiteral("A1 / U1");
    QStringList lines = Lines();
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"<html>", "<head>", "  <title>",
                                            "Отчет по прибору Котельная &lt;№1&gt; &amp; O'Brien", "  </title>",
                                            "  <meta http-equiv=\"content-type\" content=\"text/html; "
                                            "charset=windows-1251\" />"}));
    EXPECT_TRUE(lines.contains("Счетчик: Котельная &lt;№1&gt; &amp; O'Brien"));
    EXPECT_EQ(After(lines, "Счетчик: Котельная &lt;№1&gt; &amp; O'Brien"), "</ div>");
    EXPECT_TRUE(lines.contains("Адрес: 12"));
    EXPECT_TRUE(lines.contains("Номер: 0000012345"));
    EXPECT_EQ(After(lines, "Схема1 / Схема 2"), "</ div>");
    EXPECT_TRUE(lines.filter("Список данных за период").isEmpty());
    EXPECT_EQ(lines.last(), "</html>");

    FPage.Filter = true;
    FPage.From = QDate(2024, 3, 15);
    FPage.To = QDate(2024, 3, 16);
    lines = Lines();
    // The program's own date form, whatever the system's locale.
    EXPECT_TRUE(lines.contains(QStringLiteral("Список данных за период с 15.03.2024 по 16.03.2024")));
}

TEST_F(Glt2HtmlTest, TheGridShowsVisibleColumnsByPositionAndDatesOneDayLater)
{
    FPage.UnitMode = 0;
    FPage.Captions = QStringList{"ДАТА", "V1 под.к1, m3", "T1, C"};
    FPage.Positions = {1, 3, 7};
    FPage.Rows = {{"14.03.2024", "1,50", "65,43"}, {"31.12.2023 13:00:00", "2,00", "60,00"}};
    const QStringList lines = Lines();
    const int header = int(lines.indexOf("<br /><br />")) + 2;
    EXPECT_EQ(lines[header], "<tr bgcolor=\"#FFFF99\"  style=\"text-align:center;font-weight:bold;\">"
                             "<td>ДАТА</td><td>M1 под.к1, т</td><td>T1, C</td></tr>");
    EXPECT_EQ(lines[header + 1], "<tr>" + Small("1") + Small("3") + Small("7") + "</tr>");
    EXPECT_EQ(lines[header + 2], "<tr>" + Cell("15.03.2024") + Cell("1,50") + Cell("65,43") + "</tr>");
    EXPECT_EQ(lines[header + 3], "<tr>" + Cell("01.01.2024 13:00:00") + Cell("2,00") + Cell("60,00") + "</tr>");
    EXPECT_EQ(lines[header + 4], "</table>");

    // Without the date column no cell is a date.
    FPage.Captions = QStringList{"T1, C"};
    FPage.Positions = {2};
    FPage.Rows = {{"14.03.2024"}};
    EXPECT_TRUE(Lines().contains("<tr>" + Cell("14.03.2024") + "</tr>"));
}

TEST_F(Glt2HtmlTest, TheSummaryShowsTheNewestCurrentValuesOfKnownChannelsOnly)
{
    DescribeCurrentColumns();
    Describe("E1 FROM COUNTER --", FieldBit(2), 6);   // not a channel name: never part of a statement
    AddRow("GLT2REALDATA", "01.03.2024 10:00", 1, 1, 3600);
    AddRow("GLT2REALDATA", "02.03.2024 10:00", 12.5, 30.25, 7200);
    const QStringList lines = Lines();
    EXPECT_TRUE(lines.contains("<div class=\"info\">Накопленные данные</div>"));
    EXPECT_EQ(lines.value(lines.size() - 6), "<tr bgcolor=\"#FFFF99\"  style=\"text-align:center;font-weight:bold;\">"
                                             + Small("E1, MBт/ч ") + Small("V1 под.к1, m3")
                                             + Small("H1 Вр.к1, Час") + "</tr>");
    EXPECT_EQ(lines.value(lines.size() - 5), "<tr>" + Small("1") + Small("2") + Small("3") + "</tr>");
    EXPECT_EQ(SummaryValues(lines), "<tr>" + Cell("12.50") + Cell("30.25") + Cell("2.00") + "</tr>");   // TRUN 7200 s
}

TEST_F(Glt2HtmlTest, TheAccumulationPeriodAddsTheChangeBetweenItsDailyRows)
{
    DescribeCurrentColumns();
    AddRow("GLT2REALDATA", "02.03.2024 10:00", 12.5, 30.25, 7200);
    AddRow("GLT2DAYSDATA", "01.03.2024 00:00", 10, 20, 3600);
    AddRow("GLT2DAYSDATA", "05.03.2024 00:00", 12, 29.5, 18000);
    FPage.Accum = true;
    FPage.AccumFrom = WallTime(QDate(2024, 3, 1), QTime(13, 45));
    FPage.AccumTo = WallTime(QDate(2024, 3, 5), QTime(9, 0));
    const QString spacer = QStringLiteral("<td style=\"width:20px;\"></td>");
    QStringList lines = Lines();
    EXPECT_TRUE(lines.contains("<div class=\"info\">Накопленные данные и накопленные данные за период с 01.03.2024 "
                               "по 05.03.2024</div>"));
    const QString numbers = Small("1") + Small("2") + Small("3");
    EXPECT_EQ(lines.value(lines.size() - 5), "<tr>" + numbers + spacer + numbers + "</tr>");
    const QString current = Cell("12.50") + Cell("30.25") + Cell("2.00");
    // 12 - 10, 29.5 - 20, (18000 - 3600) s
    EXPECT_EQ(SummaryValues(lines), "<tr>" + current + spacer + Cell("2.00") + Cell("9.50") + Cell("4.00") + "</tr>");

    // A missing day counts as all values 0.
    FPage.AccumFrom = WallTime(QDate(2024, 2, 28), QTime(0, 0));
    lines = Lines();
    EXPECT_EQ(SummaryValues(lines), "<tr>" + current + spacer + Cell("12.00") + Cell("29.50") + Cell("5.00") + "</tr>");

    // A value the meter did not give (NULL) makes no change, not one from 0.
    FFile.Db().UpdateIBQuery("UPDATE GLT2DAYSDATA SET E1=NULL WHERE CID=9 AND DT='05.03.2024';");
    FPage.AccumFrom = WallTime(QDate(2024, 3, 1));
    lines = Lines();
    EXPECT_EQ(SummaryValues(lines), "<tr>" + current + spacer + Cell("") + Cell("9.50") + Cell("4.00") + "</tr>");
}

TEST(UnitModeCaption, RewritesVolumeAndMassCaptionsOnly)
{
    const struct {
        const char *Caption;
        int Mode;
        const char *Expected;
    } cases[] = {
        {"V1 под.к1, m3", 0, "M1 под.к1, т"},
        {"dV12+", 0, "dM12+"},
        {"Vp, m3", 0, "Mp, т"},
        {"M1 под.к1, т", 1, "V1 под.к1, m3"},
        {"M2 обр.к1, т", 0, "M2 обр.к1, т"},
        {"V1 под.к1, m3", 1, "V1 под.к1, m3"},
        {"V1 под.к1, m3", 2, "V1 под.к1, m3"},
        {"E1, Гкал", 0, "E1, Гкал"},
        {"H1 Вр.к1, Час", 1, "H1 Вр.к1, Час"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnitModeCaption(QString::fromUtf8(c.Caption), c.Mode), QString::fromUtf8(c.Expected))
            << c.Caption << " mode " << c.Mode;
}

TEST(HtmlReportFile, IsWrittenInWindows1251AndNeverReplacesAnEarlierReport)
{
    TTestLog log;
    const QStringList lines{"<html>",
                            "  <meta http-equiv=\"content-type\" content=\"text/html; charset=windows-1251\" />",
                            "Отчет по прибору Ёлка №5 東", "</html>"};
    const QString first = SaveHtmlReport(lines);
    const QString second = SaveHtmlReport(lines);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.endsWith(".html"));
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("\xCE\xF2\xF7\xE5\xF2 \xEF\xEE \xEF\xF0\xE8\xE1\xEE\xF0\xF3 \xA8\xEB\xEA\xE0 \xB9" "5"));
    // A character the code page lacks still shows, as a character reference.
    QStringList expected = lines;
    expected[2].replace(QStringLiteral("東"), QStringLiteral("&#26481;"));
    QStringDecoder decoder("windows-1251");
    EXPECT_EQ(QString(decoder(bytes)).split(u'\n').mid(0, 4), expected);
    EXPECT_TRUE(log.Contains("Файл отчета " + first));
    QFile::remove(first);
    QFile::remove(second);
}

} // namespace
