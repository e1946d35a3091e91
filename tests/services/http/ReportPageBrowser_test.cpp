// The report page as a browser shows it: headless Chromium loads it from the
// running server and runs its script.

#include "HttpFixture.h"

#include "services/http/HttpReport.h"

#include "support/Chromium.h"
#include "support/FieldRows.h"
#include "support/TestSettings.h"
#include "support/TestWait.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Every test here needs a Chromium binary, so SetUp skips the test before HttpFixture::SetUp runs
// when none is installed, and nothing of the fixture is prepared.
class ReportPageBrowserTest : public HttpFixture {
protected:
    void SetUp() override
    {
        if (!TChromium::Installed())
            GTEST_SKIP() << "chromium is not installed (scripts/deps.sh installs it)";
        HttpFixture::SetUp();
    }
    // The page address is the loopback host and whatever port the fixture's server is listening
    // on.
    QString PageUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FServer->Port()); }
};

TEST_F(ReportPageBrowserTest, TheTableShowsEveryMeter)
{
    // Meters are added in this order, and the first test joins the same list with commas as its
    // expected text, so the table must show all four in this order.
    const QStringList numbers{"100200", "300400", "500600", "700800"};
    for (const QString &number : numbers)
        AddMeter(number, mkGLT2, QStringLiteral("Дом ") + number);
    Start();
    TChromium browser;
    ASSERT_TRUE(browser.Ready());
    ASSERT_TRUE(browser.Open(PageUrl()));
    // Takes the second cell of each body row of the meters table and joins the cell texts with
    // commas, so a missing, extra or reordered row changes the string.
    EXPECT_EQ(browser.Evaluate(QStringLiteral(
                  "Array.from(document.querySelectorAll('#meters tbody tr td:nth-child(2)'))"
                  ".map(td => td.textContent).join(',')")).toString(),
              numbers.join(u','));
    // If the page's script was loaded and run, generateFileLink is defined as a function.
    EXPECT_EQ(browser.Evaluate(QStringLiteral("typeof generateFileLink")).toString(), QStringLiteral("function"));
    // The period starts filled in, so a click asks for a report at once.
    EXPECT_FALSE(browser.Evaluate(QStringLiteral("document.getElementById('from').value")).toString().isEmpty());
    EXPECT_EQ(browser.Evaluate(QStringLiteral("getComputedStyle(document.querySelector('th')).borderTopStyle"))
                  .toString(),
              QStringLiteral("solid"));   // the style sheet came with its content type
}

// The user picks the period and clicks "pdf": the browser downloads the
// meter's report, built by the report module from the stored days.
TEST_F(ReportPageBrowserTest, AClickOnPdfDownloadsTheMetersReport)
{
    TTestSettings settings;
    // The meter's number, 100200, is what names the downloaded file.
    const qint64 meter = AddMeter(QStringLiteral("100200"), mkGLT2, QStringLiteral("ул. Мира, 21"));
    DescribeColumns(FFile.Db(), meter, 1, {{1, 6}, {5, 20}, {6, 20}, {19, 89}, {20, 89}, {32, 32}});
    // Four daily rows cover 1 to 4 March 2024, each at midnight UTC. T1 stays 71.5 and T2 stays
    // 48.5 on every day, which are the values later looked for in the PDF text.
    for (int day = 1; day <= 4; ++day)
        FFile.Db().UpdateIBQueryValues(
            QStringLiteral("INSERT INTO GLT2DAYSDATA (CID, DT, E1, V1, V2, T1, T2, TON) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {meter, QDateTime(QDate(2024, 3, day), QTime(0, 0), Qt::UTC), 1000.0 + 125 * day, 40.0 * day, 30.0 * day,
             71.5, 48.5, 86400 * day});
    // The server is started with the report handler over the same database the rows were written
    // to.
    Start(HttpReport(FFile.Db()));
    TChromium browser;
    ASSERT_TRUE(browser.Ready());
    // QTemporaryDir removes its folder when it goes out of scope, so the downloaded PDF does not
    // outlive the test.
    QTemporaryDir downloads;
    browser.AllowDownloads(downloads.path());
    ASSERT_TRUE(browser.Open(PageUrl()));
    // Sets both period inputs, then clicks the link whose onclick mentions getpdf.
    browser.Evaluate(QStringLiteral("document.getElementById('from').value = '2024-03-01';"
                                    "document.getElementById('to').value = '2024-03-04';"
                                    "document.querySelector('a[onclick*=getpdf]').click();"));
    // Building and downloading the report may take a while, so the wait is up to 120000 ms, two
    // minutes, for a finished download name.
    ASSERT_TRUE(WaitFor([&] { return !browser.DownloadDone().isEmpty(); }, 120000));
    // The name is the meter number, then the period as ddMMyyyy-ddMMyyyy: 100200 and 1 to 4 March
    // give 100200_01032024-04032024.pdf.
    EXPECT_EQ(browser.DownloadDone(), QStringLiteral("100200_01032024-04032024.pdf"));

    QProcess text;
    // Given "-" as its output argument, pdftotext writes the text to standard output, which is
    // read back below.
    text.start(QStringLiteral("pdftotext"), {QDir(downloads.path()).filePath(browser.DownloadDone()), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("100200"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("01-02.03.2024"))) << printed.toStdString();
    // The numbers print with a decimal comma.
    EXPECT_TRUE(printed.contains(QStringLiteral("71,5"))) << printed.toStdString();   // the days' temperatures
    EXPECT_TRUE(printed.contains(QStringLiteral("48,5"))) << printed.toStdString();
}

} // namespace
