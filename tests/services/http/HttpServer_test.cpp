// The report page's server answering a real HTTP client (libcurl) on the
// loopback interface, over a real database file.

#include "HttpFixture.h"

#include "support/TestWait.h"

#include <QTcpSocket>

#include <unistd.h>

namespace {

// Adds nothing to HttpFixture; it only names the suite.
class HttpServerTest : public HttpFixture {};

TEST_F(HttpServerTest, ThePageListsEveryMeterWithItsCardAndReports)
{
    // Takes the first report template in the database, so the card's select can be checked for its
    // selected option.
    const qint64 report = FFile.Value("SELECT MIN(ID) FROM REPORTS").toLongLong();
    const QString reportName = FFile.Value(QStringLiteral("SELECT NAME FROM REPORTS WHERE ID=%1").arg(report)).trimmed();
    AddMeter(QStringLiteral("100200"), mkGLT2, QStringLiteral("ул. Ленина, 5"), report);
    AddMeter(QStringLiteral("300400"), mkZMV1v2);   // no card
    AddMeter(QStringLiteral("500600"), mkRDX14, QStringLiteral("<b>Мира</b> & \"7\""));
    // A group row must not appear among the table rows.
    InsertMeter(FFile.Db(), QStringLiteral("Группа"), 0, QStringLiteral("0"), mkGroup);
    Start();

    const THttpReply page = Get("/");
    ASSERT_EQ(page.Status, 200);
    EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=UTF-8");
    const QString html = QString::fromUtf8(page.Body);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(html.trimmed().endsWith(QStringLiteral("</html>")));
    EXPECT_TRUE(html.contains(QStringLiteral("function generateFileLink")));
    EXPECT_EQ(html.count(QStringLiteral("<tr><td>")), 3);   // the meters, not the group
    EXPECT_TRUE(html.contains(QStringLiteral("<td>ул. Ленина, 5</td><td>100200</td><td><select id=\"ss100200\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<option value=\"%1\" selected>%2</option>").arg(report).arg(reportName)));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td></td><td>300400</td>")));
    // Only the 100200 card names a report, so exactly one option is selected. The 500600 card with
    // report 0 selects none.
    EXPECT_EQ(html.count(QStringLiteral(" selected>")), 1);
    // The address is HTML-escaped: angle brackets, ampersand and double quotes all become
    // entities.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>&lt;b&gt;Мира&lt;/b&gt; &amp; &quot;7&quot;</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td><a style=\"cursor:pointer;\" onclick=\"generateFileLink('getdoc','100200')\">"
                                             "rtf</a> <a style=\"cursor:pointer;\" onclick=\"generateFileLink('getpdf',"
                                             "'100200')\">pdf</a></td>")));

    // Both index names must serve a body identical to "/".
    for (const char *same : {"/index.html", "/index.htm"})
        EXPECT_EQ(Get(same).Body, page.Body) << same;
}

TEST_F(HttpServerTest, BadPathsAndRequestsGetAShortRefusal)
{
    AddMeter(QStringLiteral("100200"), mkGLT2);
    // A file beside the folder, and a link from inside the folder to it.
    const QString outside = QDir(FHtdocs.path()).filePath(QStringLiteral("../secret.txt"));
    AddFile(QStringLiteral("../secret.txt"), "the secret");
    ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(), Htdocs(QStringLiteral("link.txt")).toLocal8Bit().constData()), 0);
    QDir(FHtdocs.path()).mkdir(QStringLiteral("sub"));
    int reports = 0;
    // Counts report builds; every case below must be refused before a build starts.
    Start([&](const PCounterData &, const QDate &, const QDate &, int) { ++reports; return QString(); });

    const struct {
        const char *target;
        const char *method;
        long status;
    } cases[] = {
        {"/../secret.txt", "GET", 400},
        {"/sub/../../secret.txt", "GET", 400},
        {"/%2e%2e/secret.txt", "GET", 400},
        {"/%2E%2E%2Fsecret.txt", "GET", 400},
        {"/..%5csecret.txt", "GET", 400},
        {"/style.css%00.js", "GET", 400},
        {"//etc/passwd", "GET", 404},
        {"/etc/passwd", "GET", 404},
        {"/link.txt", "GET", 404},
        {"/sub", "GET", 404},
        {"/missing.css", "GET", 404},
        {"/getpdf/100200/1/31.02.2024/01.03.2024", "GET", 400},
        {"/getpdf/100200/1/01.03.2024/01.02.2024", "GET", 400},
        {"/getpdf/100200", "GET", 400},
        {"/getpdf/999999/1/01.02.2024/29.02.2024", "GET", 404},
        {"/getpdf/1'%20OR%20'1'='1/1/01.02.2024/29.02.2024", "GET", 400},
        {"/getpdf/1'OR'1'='1/1/01.02.2024/29.02.2024", "GET", 404},
        {"/getpdf/0;DELETE%20FROM%20COUNTER/1/01.02.2024/29.02.2024", "GET", 400},
        {"/getpdf/0;DELETE/1/01.02.2024/29.02.2024", "GET", 404},
        {"/", "POST", 405},
        {"/style.css", "PUT", 405},
        {"/index.html", "DELETE", 405},
    };
    // Any spelling of .., an encoded slash or backslash, or a NUL byte gets 400. Absolute-looking
    // paths, the link, a folder and a missing file get 404. A bad date, a reversed range or too
    // few parts get 400, and an unknown meter gets 404. Methods other than GET get 405.
    for (const auto &c : cases) {
        const THttpReply reply = Get(c.target, c.method);
        EXPECT_EQ(reply.Status, c.status) << c.method << ' ' << c.target;
        EXPECT_FALSE(reply.Body.contains("secret")) << c.target;
        // Under 200 bytes: a refusal carries no page, listing or file content.
        EXPECT_LT(reply.Body.size(), 200) << c.target;
    }
    EXPECT_EQ(reports, 0);   // neither a bad query nor an unknown meter builds a report
    // The meter parts with DELETE in them left the COUNTER table with its one row.
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM COUNTER"), QStringLiteral("1"));
}

TEST_F(HttpServerTest, StaticFilesCarryTheirContentType)
{
    // Mixed-case extensions, so the content type must not depend on letter case.
    AddFile(QStringLiteral("PRINT.CSS"), "td { color: black; }");
    AddFile(QStringLiteral("Page.Js"), "var x = 1;");
    AddFile(QStringLiteral("logo.png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    Start();
    const struct {
        const char *target;
        const char *type;
    } cases[] = {
        {"/style.css", "text/css; charset=UTF-8"},
        {"/PRINT.CSS", "text/css; charset=UTF-8"},
        {"/Page.Js", "application/javascript; charset=UTF-8"},
        {"/logo.png", "image/png"},
        {"/indexend.html", "text/html; charset=UTF-8"},
    };
    for (const auto &c : cases) {
        const THttpReply reply = Get(c.target);
        EXPECT_EQ(reply.Status, 200) << c.target;
        EXPECT_EQ(reply.Header("Content-Type"), c.type) << c.target;
        // The body must equal the file on disk byte for byte; the target without its leading slash
        // is the file name.
        QFile file(Htdocs(QString::fromLatin1(c.target).mid(1)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(reply.Body, file.readAll()) << c.target;
    }
}

TEST_F(HttpServerTest, AReportIsSentWithItsHeaders)
{
    // The report is written beside htdocs, outside the served folder, so it reaches the client
    // only through the report command.
    const QString report = Htdocs(QStringLiteral("../100200_01022024-29022024.pdf"));
    QDate asked[2];
    int mode = 0;
    Start([&](const PCounterData &meter, const QDate &from, const QDate &to, int kind) {
        EXPECT_EQ(meter->number, QStringLiteral("100200"));
        asked[0] = from;
        asked[1] = to;
        mode = kind;
        QFile file(report);
        file.open(QIODevice::WriteOnly);
        file.write("%PDF-1.4 a report");
        return report;
    });
    AddMeter(QStringLiteral("100200"), mkGLT2);

    const THttpReply reply = Get("/getpdf/100200/7/01.02.2024/29.02.2024");
    ASSERT_EQ(reply.Status, 200);
    EXPECT_EQ(asked[0], QDate(2024, 2, 1));
    EXPECT_EQ(asked[1], QDate(2024, 2, 29));
    // The mode comes from the command, not from the 7 in the URL: getpdf gives 4, getxls 2 and
    // getdoc 3, as checked below.
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(reply.Body, "%PDF-1.4 a report");
    EXPECT_EQ(reply.Header("Content-Type"), "application/pdf");
    // The attachment name is the base name of the path the maker returned.
    EXPECT_EQ(reply.Header("Content-Disposition"), "attachment; filename=\"100200_01022024-29022024.pdf\"");
    EXPECT_EQ(reply.Header("Server"), "tkLedger");
    EXPECT_EQ(reply.Header("Accept-Ranges"), "bytes");
    // Last-Modified is written as day.month.year with time, not in the RFC 7231 HTTP date form.
    EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(reply.Header("Last-Modified")), "dd.MM.yyyy HH:mm:ss").isValid());

    const struct {
        const char *command;
        int mode;
        const char *type;
    } commands[] = {{"getxls", 2, "application/excel"}, {"getdoc", 3, "application/msword"}};
    for (const auto &c : commands) {
        const THttpReply other = Get(QByteArray("/") + c.command + "/100200/7/01.02.2024/29.02.2024");
        EXPECT_EQ(other.Status, 200) << c.command;
        EXPECT_EQ(mode, c.mode) << c.command;
        EXPECT_EQ(other.Header("Content-Type"), c.type) << c.command;
    }
}

TEST_F(HttpServerTest, TwoHundredClientsAtOnceAllGetThePage)
{
    // Fifty cards make a page body worth comparing.
    for (int i = 0; i < 50; ++i)
        AddMeter(QString::number(700000 + i), mkGLT2, QStringLiteral("Дом %1").arg(i));
    Start();
    // One request on its own gives the reference body; each of the 200 concurrent replies must
    // match it exactly.
    const QByteArray expected = Get("/").Body;
    const QList<THttpReply> replies = HttpRequestsAtOnce(FServer->Port(), "/", 200);
    int whole = 0;
    for (const THttpReply &reply : replies)
        whole += reply.Status == 200 && reply.Body == expected;
    EXPECT_EQ(whole, 200);
}

TEST_F(HttpServerTest, AClientThatStopsReadingHoldsUpNobody)
{
    // 64 MiB, far more than the socket buffers hold, so the send to a client that stops reading
    // cannot finish.
    AddFile(QStringLiteral("big.txt"), QByteArray(64 << 20, 'x'));
    Start();
    QTcpSocket stalled;
    stalled.connectToHost(QHostAddress::LocalHost, FServer->Port());
    ASSERT_TRUE(stalled.waitForConnected(5000));
    stalled.setReadBufferSize(4096);   // reads a little, then nothing more
    stalled.write("GET /big.txt HTTP/1.1\r\nHost: localhost\r\n\r\n");
    // Waits for the first bytes, so the server is already busy with the stalled transfer before
    // the next request.
    ASSERT_TRUE(WaitFor([&] { return stalled.bytesAvailable() > 0; }));

    // Served while the big transfer is still stuck.
    const THttpReply page = Get("/");
    EXPECT_EQ(page.Status, 200);
    // Once the stalled client is gone, the server still answers a new request.
    stalled.abort();
    EXPECT_EQ(Get("/style.css").Status, 200);
}

} // namespace
