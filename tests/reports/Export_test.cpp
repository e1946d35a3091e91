#include "ReportTestSupport.h"

#include "reports/Export.h"
#include "reports/Report.h"

#include "support/TestLog.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QStringList kNames = {QStringLiteral("Котельная №1"), QStringLiteral("Школа «Ёлочка»"), QStringLiteral("Дом быта")};

// A statement of three lines on each of two pages: a title, a header,
// names, numbers with a display format, dates, a total.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<QStringList> rows;
        for (int i = 0; i < 6; ++i)
            rows.push_back({kNames[i % 3], QStringLiteral("%1,25").arg(1000 * (i + 1)), QStringLiteral("0%1.03.2024").arg(i + 1)});
        FData = Table(QStringLiteral("reestr"), {QStringLiteral("ADDRESS"), QStringLiteral("E1"), QStringLiteral("CDATE")}, rows);
        const QString cell = QStringLiteral("Frame.Typ=\"15\"");
        const QString bands =
            Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title"), 0, 30,
                 Memo(QStringLiteral("T"), 0, 0, 600, 30, QStringLiteral("Реестр показаний теплосчетчиков"),
                      QStringLiteral("Font.Height=\"-16\" Font.Style=\"1\" ParentFont=\"False\" HAlign=\"haCenter\"")))
            + Band(QStringLiteral("TfrxHeader"), QStringLiteral("Head"), 40, 20,
                   Memo(QStringLiteral("H1"), 0, 0, 300, 20, QStringLiteral("Адрес"), cell)
                       + Memo(QStringLiteral("H2"), 300, 0, 150, 20, QStringLiteral("Тепло, Гкал"), cell)
                       + Memo(QStringLiteral("H3"), 450, 0, 150, 20, QStringLiteral("Дата"), cell),
                   QStringLiteral("ReprintOnNewPage=\"True\""))
            + Band(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 70, 20,
                   Memo(QStringLiteral("D1"), 0, 0, 300, 20, QStringLiteral("[reestr.\"ADDRESS\"]"), cell)
                       + Memo(QStringLiteral("D2"), 300, 0, 150, 20, QStringLiteral("[reestr.\"E1\"]"),
                              cell + QStringLiteral(" HAlign=\"haRight\" DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\""))
                       + Memo(QStringLiteral("D3"), 450, 0, 150, 20, QStringLiteral("[reestr.\"CDATE\"]"),
                              cell + QStringLiteral(" DisplayFormat.Kind=\"fkDateTime\" DisplayFormat.FormatStr=\"dd.mm.yyyy\"")),
                   QStringLiteral("DataSetName=\"reestr\" StartNewPage=\"False\""))
            + Band(QStringLiteral("TfrxFooter"), QStringLiteral("Foot"), 100, 20,
                   Memo(QStringLiteral("F1"), 0, 0, 300, 20, QStringLiteral("Итого"), cell)
                       + Memo(QStringLiteral("F2"), 300, 0, 150, 20, QStringLiteral("[SUM(<reestr.\"E1\">)]"),
                              cell + QStringLiteral(" DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2n\"")));
        // 52 mm of paper: the title, the header and three lines fill the first page.
        ASSERT_TRUE(FReport.LoadFromData(Template(bands, 52), QStringLiteral("Реестр.fr3")));
        FReport.AddDataSet(FData.get());
        ASSERT_TRUE(FReport.PrepareReport());
        ASSERT_EQ(FReport.Prepared().Pages.size(), 2u);
    }

    // The texts every export must show, in reading order.
    static QStringList Expected()
    {
        QStringList texts = {QStringLiteral("Реестр показаний теплосчетчиков"), QStringLiteral("Адрес")};
        for (int i = 0; i < 6; ++i)
            texts << kNames[i % 3] << QStringLiteral("%1,25").arg(1000 * (i + 1)) << QStringLiteral("0%1.03.2024").arg(i + 1);
        texts << QStringLiteral("Итого") << QStringLiteral("21\u00A0001,50");
        return texts;
    }

    // Every expected text occurs, each after the one before. Readers may
    // give the no-break space of thousands as a plain one.
    static void ExpectInOrder(QString text, const QStringList &expected)
    {
        text.replace(QChar(0xA0), u' ');
        qsizetype at = 0;
        for (QString e : expected) {
            e.replace(QChar(0xA0), u' ');
            const qsizetype found = text.indexOf(e, at);
            EXPECT_GE(found, 0) << "missing or out of order: " << e.toStdString();
            if (found >= 0)
                at = found + e.size();
        }
    }

    TTempDir FDir;
    std::unique_ptr<TTableDataSet> FData;
    TReport FReport;
};

TEST_F(ExportTest, PdfHoldsTheTextWithEmbeddedFonts)
{
    const QString path = FDir.File(QStringLiteral("отчет.pdf"));
    ASSERT_TRUE(ExportReport(FReport.Prepared(), path));
    ExpectInOrder(PdfText(path), Expected());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("/FontFile2"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 2);
}

TEST_F(ExportTest, XlsxHoldsNumbersAsNumbersAndDatesAsDates)
{
    const QString path = FDir.File(QStringLiteral("отчет.xlsx"));
    ASSERT_TRUE(ExportReport(FReport.Prepared(), path));
    const std::vector<TXlsxCell> cells = XlsxCells(path);
    QStringList texts;
    for (const TXlsxCell &c : cells)
        texts << c.Value;
    ASSERT_GE(cells.size(), 26u);
    // Strings in order, numbers as numbers, dates as day numbers.
    QStringList expected = {QStringLiteral("Реестр показаний теплосчетчиков"), QStringLiteral("Адрес"),
                            QStringLiteral("Тепло, Гкал"), QStringLiteral("Дата")};
    for (int i = 0; i < 6; ++i) {
        if (i == 3)
            expected << QStringLiteral("Адрес") << QStringLiteral("Тепло, Гкал") << QStringLiteral("Дата");
        expected << kNames[i % 3] << QString::number(1000 * (i + 1) + 0.25) << QString::number(45352 + i);
    }
    expected << QStringLiteral("Итого") << QStringLiteral("21001.5");
    EXPECT_EQ(texts, expected);
    for (const TXlsxCell &c : cells)
        EXPECT_EQ(c.IsNumber, c.Value.front().isDigit()) << c.Ref.toStdString();
    const QString styles = QString::fromUtf8(ZipPart(path, QStringLiteral("xl/styles.xml")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"dd.mm.yyyy\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    EXPECT_TRUE(QString::fromUtf8(ZipPart(path, QStringLiteral("xl/worksheets/sheet1.xml"))).contains(QStringLiteral("<rowBreaks")));
}

TEST_F(ExportTest, RtfHoldsTheTextAsUnicodeEscapesInTables)
{
    const QString path = FDir.File(QStringLiteral("отчет.rtf"));
    ASSERT_TRUE(ExportReport(FReport.Prepared(), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    for (const char c : rtf)
        ASSERT_GE(c, 0) << "RTF must be 7-bit";
    EXPECT_EQ(rtf.count("\\page"), 1);
    EXPECT_EQ(rtf.count("\\trowd"), 10);   // a row per band line
    EXPECT_EQ(rtf.count('{'), rtf.count('}'));
    // The document ends in a paragraph of its own, not in a table row that
    // word processors follow with a paragraph of their choosing.
    EXPECT_TRUE(rtf.trimmed().endsWith("\\par\n}")) << rtf.right(60).toStdString();
    ExpectInOrder(RtfText(rtf), Expected());
}

TEST_F(ExportTest, HtmlHoldsTheTextInReadingOrder)
{
    const QString path = FDir.File(QStringLiteral("отчет.html"));
    ASSERT_TRUE(ExportReport(FReport.Prepared(), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // A framed cell's box reaches half a line past its edges, so that the
    // lines of neighbouring cells fall on one another instead of side by side.
    EXPECT_TRUE(html.contains(QStringLiteral("{left:299.5px;top:-0.5px;width:151px;height:21px;"))) << html.left(3000).toStdString();
    EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), 2);
    QString text = html;
    text.remove(QRegularExpression(QStringLiteral("<style>.*?</style>"), QRegularExpression::DotMatchesEverythingOption));
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QStringLiteral("&laquo;"), QStringLiteral("«")).replace(QStringLiteral("&raquo;"), QStringLiteral("»"));
    ExpectInOrder(text, Expected());
}

TEST_F(ExportTest, AFileThatCannotBeWrittenFailsWithAReason)
{
    for (const char *name : {"x.pdf", "x.xlsx", "x.rtf", "x.html"}) {
        SCOPED_TRACE(name);
        TTestLog log;
        QString error;
        EXPECT_FALSE(ExportReport(FReport.Prepared(), QStringLiteral("/nonexistent/folder/") + QLatin1String(name), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(log.Contains(QLatin1String(name)));
    }
    QString error;
    EXPECT_FALSE(ExportReport(FReport.Prepared(), FDir.File(QStringLiteral("x.doc")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ExportTest, LibreOfficeOpensEveryExport)
{
    QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed; the exports were not opened by it";
    for (const char *suffix : {"xlsx", "rtf", "html"}) {
        SCOPED_TRACE(suffix);
        const QString path = FDir.File(QStringLiteral("lo.") + QLatin1String(suffix));
        ASSERT_TRUE(ExportReport(FReport.Prepared(), path));
        QProcess p;
        p.start(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                         QStringLiteral("--outdir"), FDir.File(QLatin1String(suffix)), path});
        ASSERT_TRUE(p.waitForFinished(180000));
        EXPECT_EQ(p.exitCode(), 0);
        const QString pdf = FDir.File(QLatin1String(suffix) + QStringLiteral("/lo.pdf"));
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_TRUE(PdfText(pdf).contains(kNames[1]));
    }
}

} // namespace
