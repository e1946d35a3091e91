#include "ProgramCopy.h"
#include "SimProcess.h"
#include "storage/InterbaseDB.h"
#include "support/TestWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Whether the process has the file open: the embedded engine keeps the
// database file open for as long as the program is attached to it.
bool HoldsOpen(qint64 pid, const QString &file)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &descriptor : descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (descriptor.symLinkTarget() == target)
            return true;
    return false;
}

// A collector stopped by its service manager closes its window, detaches
// from the database and ends by itself.
TEST(Program, EndsCleanlyOnAStopSignal)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ProgramCopy copy;
        QProcess program;
        copy.Start(program);
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(WaitFor([&] { return HoldsOpen(program.processId(), copy.Path("HMETER.HDB")); }, 60000))
            << "started and attached to its database";
        ::kill(pid_t(program.processId()), signal);
        EXPECT_TRUE(program.waitForFinished(30000)) << "signal " << signal;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }
}

// A stop signal while the collector waits on a meter that says nothing:
// every wait of the reading gives way at once, not after its answer budget
// and its retries (minutes).
TEST(Program, EndsWithinMomentsOfAStopSignalWhileAMeterIsSilent)
{
    TSimProcess meter({"--model", "glt2", "--fault", "silence"});
    ASSERT_TRUE(meter.Running());
    ProgramCopy copy;
    {
        TDatabaseLogin login;
        login.Location = copy.Path("HMETER.HDB");
        TInterbaseDB db(login);
        db.UpdateIBQueryValues("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS, PARITY, DATABITS, "
                               "STOPBITS, BOUDRATE, DTR, RTS, LINETYPE, COMPORT) "
                               "VALUES (7, 0, 1, 'Тихий', '0', 1, 0, 3, 0, 7, 0, 0, 1, ?)",
                               {meter.Line()});
        // Due every minute: the background reader takes it up at start.
        db.UpdateIBQuery("INSERT INTO INTERVALS (CID, PERIOD, PERIOD_H, PERIOD_M) VALUES (7, 1, 0, 1);");
    }
    QProcess program;
    copy.Start(program);
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(WaitFor([&] { return meter.Received(" <- ") > 0; }, 60000)) << "the reading has begun";
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_LT(clock.elapsed(), 3000) << "an answer budget is 5 s, and a reading makes five tries";
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
