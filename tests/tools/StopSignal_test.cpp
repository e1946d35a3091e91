#include "ProgramCopy.h"
#include "support/TestWait.h"

#include <QDir>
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

} // namespace
