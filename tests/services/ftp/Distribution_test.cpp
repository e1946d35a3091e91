// The FTP distribution against real FTP servers (pyftpdlib), one process per
// server, over a real database file.

#include "core/MeterKinds.h"
#include "reports/ReportFolders.h"
#include "services/ftp/BuildAllReports.h"
#include "services/ftp/DistributionReport.h"
#include "services/ftp/SyncCommands.h"
#include "storage/CounterRows.h"
#include "storage/FtpLists.h"

#include "support/FieldRows.h"
#include "support/FtpServerProcess.h"
#include "support/TestSettings.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr const char *kPassword = "s3cr3t-Pa55";

// Returns the file's bytes, or a fixed marker when it cannot be opened, so a missing upload fails
// the comparison with a readable value instead of an empty array.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each test gets its own database file, log catcher and settings. FRoot is the root the FTP server
// processes serve. FExports is where reports are made and where the pending-changes file
// synhro.txt lives. FKeys keeps each subscriber's key, because the key names the folder that
// subscriber's reports are uploaded to.
class DistributionTest : public ::testing::Test {
protected:
    TCounterDB &Db() { return FFile.Db(); }
    QString Root(const QString &name) const { return QDir(FRoot.path()).filePath(name); }
    QString SyncFile() const { return QDir(FExports.path()).filePath(QStringLiteral("synhro.txt")); }

    // Adds an FTP server row with the shared test password unless a test passes another, for
    // example a wrong one to have the login refused.
    qint64 Server(const QString &url, const QString &user, const QString &password = QString::fromLatin1(kPassword))
    {
        return InsertFtpServer(Db(), url, user, password);
    }
    // A subscriber of server receiving meter with report type rtype.
    qint64 Subscriber(qint64 server, qint64 meter, int rtype, const QString &key = NewOwnKey())
    {
        // The key defaults to a fresh one from NewOwnKey. It is kept in FKeys so Arrived can build
        // the glt2doc/<key>/ path the report should land in.
        const qint64 id = InsertSubscriber(Db(), server, QStringLiteral("Абонент"), QStringLiteral("a@b.ru"), key);
        Subscribe(Db(), id, meter);
        SetSubscriptionType(Db(), id, meter, rtype);
        FKeys[id] = key;
        return id;
    }
    // Each meter is a GLT-2 node whose number is also the prefix of its report file name.
    qint64 Meter(const QString &number) { return InsertMeter(Db(), QStringLiteral("Узел ") + number, 0, number, mkGLT2); }

    // Reports made here: an RTF file of the meter's number and kind, of
    // bytes bytes, except for meters listed in missing.
    TRtfMaker Made(int bytes = 100, const QStringList &missing = {})
    {
        // FBuilt counts every call, including those for meters in missing, so a test can tell
        // reports asked for apart from reports sent.
        return [=, this](const TSubscriptionReport &r) {
            ++FBuilt;
            // The empty path is what the failure test uses for its no-template case.
            if (missing.contains(r.Meter->number))
                return QString();
            // The number plus the fixed period suffix is the name Arrived expects on the server.
            const QString path =
                QDir(FExports.path()).filePath(r.Meter->number + QStringLiteral("_01022024-29022024.rtf"));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(Content(r.Meter->number, r.Kind, bytes));
            return path;
        };
    }
    void Distribute(const TRtfMaker &makeReport)
    {
        TBuildAllReports run(&Db(), QDate(2024, 2, 1), QDate(2024, 2, 29), makeReport, SyncFile());
        run.start();
        // ASSERT_TRUE in a void helper only returns from the helper. A timed-out run therefore
        // leaves FSent and FFailed at zero, and the test's count checks fail.
        ASSERT_TRUE(run.wait(120000));
        FSent = run.Sent();
        FFailed = run.Failed();
    }
    static QByteArray Content(const QString &number, int kind, int bytes)
    {
        // A minimal RTF naming the number and kind, padded with 'x' up to bytes characters and
        // closed with a brace. For example, 300000 gives 300001 bytes. A longer prefix is not cut,
        // since leftJustified does not truncate.
        QByteArray text = "{\\rtf1 " + number.toLatin1() + " kind " + QByteArray::number(kind) + ' ';
        return text.leftJustified(bytes, 'x') + '}';
    }
    QString Arrived(qint64 subscriber, const QString &number) const
    {
        // The path under FRoot where a subscriber's report for that meter number must arrive:
        // glt2doc/<subscriber key>/<number>_<period>.rtf.
        return Root(QStringLiteral("glt2doc/%1/%2_01022024-29022024.rtf").arg(FKeys.value(subscriber), number));
    }

    TTestSettings FSettings;
    TTestDatabase FFile;
    TTestLog FLog;
    QTemporaryDir FRoot, FExports;
    QMap<qint64, QString> FKeys;
    int FBuilt = 0, FSent = 0, FFailed = 0;
};

TEST_F(DistributionTest, EveryReportArrivesCompleteInItsSubscribersFolder)
{
    // One account with the full permission string; the failure test adds a second account with a
    // narrower one.
    TFtpServerProcess ftp(FRoot.path(), {QStringLiteral("nivar:%1:elradfmw").arg(QLatin1String(kPassword))});
    ASSERT_NE(ftp.Port(), 0);
    // The user name has spaces around it and the URL ends in a slash. Because every upload must
    // still succeed, the run has to trim the user and cope with the slash.
    const qint64 server = Server(QStringLiteral("ftp://") + ftp.Address() + u'/', QStringLiteral(" nivar "));
    const qint64 first = Meter(QStringLiteral("100200")), second = Meter(QStringLiteral("300400"));
    // alice receives both meters, with report types 1 and 3. The content checks below expect kinds
    // 0 and 2, so the made report's kind is the type less one.
    const qint64 alice = Subscriber(server, first, 1);
    Subscribe(Db(), alice, second);
    SetSubscriptionType(Db(), alice, second, 3);
    const qint64 bob = Subscriber(server, second, 0);   // "Нет отчета"
    const QString newKey = NewOwnKey();
    // The changes are folded before upload. The rename merges into 77's new line, 78's new and del
    // cancel out, and bob's e-mail change stays. The result is the two-line synhro.txt checked
    // below.
    for (const QString &line : {QStringLiteral("new:77:Новый:n@x.ru:") + newKey, QStringLiteral("chn:77:Другой"),
                                QStringLiteral("new:78:Ушедший:u@x.ru:K78"), QStringLiteral("del:78"),
                                QStringLiteral("che:%1:b@x.ru").arg(bob)})
        ASSERT_TRUE(AppendSyncLine(SyncFile(), line));

    Distribute(Made(300000));

    // Only two builds, because bob's type-0 subscription asks for no report, so no folder is made
    // for bob either.
    EXPECT_EQ(FBuilt, 2);
    EXPECT_EQ(FSent, 2);
    EXPECT_EQ(FFailed, 0);
    EXPECT_EQ(ReadAll(Arrived(alice, "100200")), Content("100200", 0, 300000));
    EXPECT_EQ(ReadAll(Arrived(alice, "300400")), Content("300400", 2, 300000));
    EXPECT_FALSE(QDir(Root("glt2doc/" + FKeys[bob])).exists());
    EXPECT_EQ(ReadAll(Root("glt2doc/synhro.txt")),
              QStringLiteral("new:77:Другой:n@x.ru:%1\nche:%2:b@x.ru\n").arg(newKey).arg(bob).toUtf8());
    // The new subscriber's folder is created from its new line even though it has no report.
    EXPECT_TRUE(QDir(Root("glt2doc/" + newKey)).exists());
    // No file with the .part suffix is left in glt2doc after the run.
    EXPECT_TRUE(QDir(Root("glt2doc")).entryList({"*.part"}, QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(SyncFile()));                               // sent: nothing pending
    EXPECT_TRUE(QDir(FExports.path()).entryList({"*.rtf"}).isEmpty());     // sent reports go
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Формирование отчетов закончено.")));
}

TEST_F(DistributionTest, OneSubscribersFailureIsLoggedAndTheNextGoesOn)
{
    // The reader account has a narrower permission string: it logs in but cannot make the folders.
    TFtpServerProcess ftp(FRoot.path(), {QStringLiteral("nivar:%1:elradfmw").arg(QLatin1String(kPassword)),
                                         QStringLiteral("reader:%1:elr").arg(QLatin1String(kPassword))});
    QTemporaryDir droppingRoot;
    // This server drops the connection after 65536 bytes, far below the 1 MiB reports, so an
    // upload to it is cut midway.
    TFtpServerProcess dropping(droppingRoot.path(), {QStringLiteral("nivar:%1:elradfmw").arg(QLatin1String(kPassword))},
                               {QStringLiteral("--drop-after"), QStringLiteral("65536")});
    ASSERT_NE(ftp.Port(), 0);
    ASSERT_NE(dropping.Port(), 0);
    // One pending change, to see where it ends up when most subscribers fail.
    ASSERT_TRUE(AppendSyncLine(SyncFile(), QStringLiteral("del:5")));

    const struct {
        const char *number;
        qint64 server;
    } subscriptions[] = {
        {"1001", Server(ftp.Address(), QStringLiteral("nivar"), QStringLiteral("wrong"))},   // login refused
        {"1002", Server(ftp.Address(), QStringLiteral("reader"))},                          // folders refused
        {"1003", Server(dropping.Address(), QStringLiteral("nivar"))},                      // line dropped
        {"1004", Server(ftp.Address(), QStringLiteral("nivar"))},                           // no template
        {"1005", Server(QStringLiteral("ftp://nivar:%1@127.0.0.1:1").arg(QLatin1String(kPassword)),
                        QStringLiteral("nivar"))},                                          // nobody listens
        {"1006", Server(ftp.Address(), QStringLiteral("nivar"))},                           // all well
    };
    QList<qint64> subscribers;
    for (const auto &s : subscriptions)
        subscribers << Subscriber(s.server, Meter(QLatin1String(s.number)), 1);

    // 1 MiB reports, except for meter 1004, whose maker returns an empty path.
    Distribute(Made(1 << 20, {QStringLiteral("1004")}));

    // The run goes on after each failure: five are counted and only the last subscriber is served.
    EXPECT_EQ(FFailed, 5);
    EXPECT_EQ(FSent, 1);
    EXPECT_EQ(ReadAll(Arrived(subscribers.last(), "1006")), Content("1006", 0, 1 << 20));
    // None of the five failing subscribers has a file. The four of them whose reports were made
    // keep those files in the exports, which gives the count of 4 below. 1004's report never
    // existed, and 1006's was sent and removed.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(QFile::exists(Arrived(subscribers[i], QLatin1String(subscriptions[i].number)))) << i;
    // The cut upload leaves no file under the full report name on the dropping server.
    EXPECT_FALSE(QFile::exists(QDir(droppingRoot.path()).filePath(
        QStringLiteral("glt2doc/%1/1003_01022024-29022024.rtf").arg(FKeys[subscribers[2]]))));
    // The reports that were not sent stay for the next run; the changes went with the last.
    EXPECT_EQ(QDir(FExports.path()).entryList({"*.rtf"}).size(), 4);
    EXPECT_EQ(ReadAll(Root("glt2doc/synhro.txt")), "del:5\n");
    const QStringList rows = FLog.Rows();
    // Each failure writes the transfer error row once.
    EXPECT_EQ(rows.filter(QStringLiteral("Ошибка передачи файла по FTP.")).size(), 5);
    // No log row contains the password, not even for 1005, whose URL embeds it.
    EXPECT_TRUE(rows.filter(QLatin1String(kPassword)).isEmpty());
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Формирование отчетов закончено.")));
}

// The report module's own RTF of a month goes up whole.
TEST_F(DistributionTest, TheReportModulesReportArrives)
{
    TFtpServerProcess ftp(FRoot.path(), {QStringLiteral("nivar:%1:elradfmw").arg(QLatin1String(kPassword))});
    ASSERT_NE(ftp.Port(), 0);
    const qint64 meter = Meter(QStringLiteral("777001"));
    // The report module needs the meter's column descriptions before it can lay out its table.
    DescribeColumns(Db(), meter, 1, {{1, 6}, {5, 20}, {6, 20}, {19, 89}, {20, 89}});
    // One daily row for each of the 29 days, with fixed temperatures so the report text can be
    // searched for one of them.
    for (int day = 1; day <= 29; ++day)
        Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO GLT2DAYSDATA (CID, DT, E1, V1, V2, T1, T2) "
                                                "VALUES (?, ?, ?, ?, ?, 71.5, 48.5)"),
                                 {meter, QDateTime(QDate(2024, 2, day), QTime(0, 0), Qt::UTC), 1000.0 + day,
                                  40.0 * day, 30.0 * day});
    const qint64 subscriber = Subscriber(Server(ftp.Address(), QStringLiteral("nivar")), meter, 1);

    // The real report maker stands in place of Made here.
    Distribute(DistributionReport(Db()));

    ASSERT_EQ(FSent, 1);
    const QByteArray report = ReadAll(Arrived(subscriber, "777001"));
    EXPECT_TRUE(report.startsWith("{\\rtf1"));
    EXPECT_TRUE(report.trimmed().endsWith('}'));
    EXPECT_TRUE(report.contains("777001"));
    // The temperature appears with a decimal comma.
    EXPECT_TRUE(report.contains("71,5"));
    // After sending, the made report is not left in the exports folder.
    EXPECT_FALSE(QFile::exists(QDir(ExportsDir()).filePath(QStringLiteral("777001_01022024-29022024.rtf"))));
}

} // namespace
