#include "support/TestWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// An installation of its own: the program, its language files and a fresh
// database beside it.
class ProgramCopy {
public:
    ProgramCopy()
    {
        const QString bin = QStringLiteral(NIVAR_BIN_DIR);
        QFile::copy(bin + "/nivar-uchet", Path("nivar-uchet"));
        QDir().mkpath(Path("language"));
        for (const QString &file : QDir(bin + "/language").entryList(QDir::Files))
            QFile::copy(bin + "/language/" + file, Path("language/" + file));
        QProcess::execute(bin + "/nivar-newdb", {Path("HMETER.HDB")});
    }
    QString Path(const QString &name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
};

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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(copy.Path("nivar-uchet"), {});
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
