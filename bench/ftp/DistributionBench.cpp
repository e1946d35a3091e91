// The FTP distribution of 100 subscriptions (one meter with a month of
// daily data, report kind "1-й канал") to a local FTP server (pyftpdlib):
// every report built by the report module as RTF and uploaded.
//   total_s:      the whole run, from the first report to the last upload.
//   per_report_ms: total_s per subscription.
//   sent:         reports that arrived (the run fails unless all did).

#include "core/Settings.h"
#include "services/ftp/BuildAllReports.h"
#include "services/ftp/DistributionReport.h"
#include "storage/CounterDB.h"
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
    const qint64 meter = AddMeterWithAMonth(db, QStringLiteral("777001"));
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
