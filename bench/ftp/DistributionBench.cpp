// The FTP distribution of 100 subscriptions (one meter with a month of
// daily data, report kind "1-й канал") to a local FTP server (pyftpdlib):
// every report built by the report module as RTF and uploaded.
//   total_s:      the whole run, from the first report to the last upload.
//   per_report_ms: total_s per subscription.
//   sent:         reports that arrived (the run fails unless all did).

#include "core/MeterKinds.h"
#include "core/Settings.h"
#include "services/ftp/BuildAllReports.h"
#include "services/ftp/DistributionReport.h"
#include "storage/CounterDB.h"
#include "storage/CounterRows.h"
#include "storage/FtpLists.h"
#include "storage/InterbaseDB.h"
#include "support/BenchDatabase.h"
#include "support/QtBenchMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

namespace {

constexpr int kSubscriptions = 100;

qint64 MeterWithAMonth(TCounterDB &db)
{
    const qint64 id = InsertMeter(db, QStringLiteral("Котельная"), 0, QStringLiteral("777001"), mkGLT2);
    for (int day = 1; day <= 29; ++day)
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO GLT2DAYSDATA (CID, DT, E1, V1, V2, T1, T2) "
                                              "VALUES (?, ?, ?, ?, ?, 71.5, 48.5)"),
                               {id, QDateTime(QDate(2024, 2, day), QTime(0, 0), Qt::UTC), 1000.0 + day, 40.0 * day,
                                30.0 * day});
    return id;
}

void Distribution(benchmark::State &state)
{
    QTemporaryDir root, exports;
    QProcess ftp;
    ftp.start(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral(NIVAR_SOURCE_DIR "/tests/support/ftp_server.py"), root.path(), QStringLiteral("nivar:pw:elradfmw")});
    QByteArray line;
    while (!line.startsWith("listening on ") && ftp.waitForReadyRead(10000))
        line = ftp.readLine().trimmed();
    if (!line.startsWith("listening on ")) {
        state.SkipWithError("no FTP server (python3-pyftpdlib)");
        return;
    }
    TInterbaseDB db(BenchDatabase());
    const qint64 meter = MeterWithAMonth(db);
    const qint64 server = InsertFtpServer(db, QStringLiteral("127.0.0.1:") + line.mid(13), QStringLiteral("nivar"),
                                          QStringLiteral("pw"));
    for (int i = 0; i < kSubscriptions; ++i) {
        const qint64 user = InsertSubscriber(db, server, QStringLiteral("Абонент %1").arg(i), QString(),
                                             QStringLiteral("key%1").arg(i));
        Subscribe(db, user, meter);
        SetSubscriptionType(db, user, meter, 1);
    }
    for (auto _ : state) {
        TBuildAllReports run(&db, QDate(2024, 2, 1), QDate(2024, 2, 28), DistributionReport(db),
                             QDir(exports.path()).filePath(QStringLiteral("synhro.txt")));
        QElapsedTimer clock;
        clock.start();
        run.start();
        run.wait();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.counters["total_s"] = seconds;
        state.counters["per_report_ms"] = seconds * 1000 / kSubscriptions;
        state.counters["sent"] = run.Sent();
        if (run.Sent() != kSubscriptions)
            state.SkipWithError("reports missing");
    }
    ::kill(pid_t(ftp.processId()), SIGTERM);
    ftp.waitForFinished(5000);
}
BENCHMARK(Distribution)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    SetOpt(TOpt{});
    return RunQtBenchmarks<QCoreApplication>(argc, argv);
}
