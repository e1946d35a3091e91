/*
 * Runs the simulator as a child process for a test and reads back what it logged. The constructor
 * starts it with its log in sim.log under FDir, waits for the first line it prints and keeps that
 * line in FLine. Stop, which the destructor also calls, ends the simulator with SIGTERM. Log,
 * Received and TotalBytes read the log file, and Dump and CollectorMemory each run a separate
 * one-shot process.
 */
#include "SimProcess.h"

#include <QFile>
#include <QRegularExpression>

#include <csignal>

#include <pthread.h>

namespace {

// Limit for each wait: the start, the first line, the stop and the one-shot runs.
constexpr int kStartMs = 10000;

} // namespace

QString TSimProcess::Program()
{
    return QStringLiteral(NIVAR_METER_SIM);
}

TSimProcess::TSimProcess(const QStringList &arguments)
{
    FProcess.setStandardErrorFile(QProcess::nullDevice());
    // A program under test may block the stop signals in its threads, and a
    // child inherits that: the simulator must still end on Stop.
    FProcess.setChildProcessModifier([] {
        sigset_t stop;
        sigemptyset(&stop);
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&stop, signal);
        pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    });
    // --log goes last, and a later value wins in the simulator's parser, so it overrides any --log
    // among the caller's arguments.
    FProcess.start(Program(), arguments + QStringList{QStringLiteral("--log"), FDir.filePath(QStringLiteral("sim.log"))});
    if (!FProcess.waitForStarted(kStartMs))
        return;
    FPid = FProcess.processId();
    // Waits until a whole line is buffered or a wait times out; in the second case FLine ends up
    // empty.
    while (!FProcess.canReadLine() && FProcess.waitForReadyRead(kStartMs)) {
    }
    FLine = QString::fromLocal8Bit(FProcess.readLine()).trimmed();
}

TSimProcess::~TSimProcess()
{
    Stop();
}

void TSimProcess::Stop()
{
    // Does nothing if the process never started or has already ended.
    if (FPid > 0 && FProcess.state() != QProcess::NotRunning) {
        ::kill(pid_t(FPid), SIGTERM);
        FProcess.waitForFinished(kStartMs);
    }
}

QStringList TSimProcess::Log() const
{
    QFile file(FDir.filePath(QStringLiteral("sim.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int TSimProcess::Received(const QString &text) const
{
    int count = 0;
    for (const QString &line : Log())
        if (line.contains(QStringLiteral(" <- ")) && line.contains(text))
            ++count;
    return count;
}

qint64 TSimProcess::TotalBytes() const
{
    static const QRegularExpression totals(QStringLiteral("totals: received (\\d+) bytes, sent (\\d+) bytes"));
    const QStringList lines = Log();
    // Searched from the end, so the last totals line counts. The result is -1 while no such line
    // has been written.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (const QRegularExpressionMatch m = totals.match(*line); m.hasMatch())
            return m.captured(1).toLongLong() + m.captured(2).toLongLong();
    return -1;
}

QStringList TSimProcess::Dump(const QStringList &arguments)
{
    QProcess process;
    process.start(Program(), arguments + QStringList{QStringLiteral("--dump")});
    process.waitForFinished(kStartMs);
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray TSimProcess::CollectorMemory(const QStringList &arguments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("memory.bin"));
    QProcess process;
    process.start(Program(), arguments + QStringList{QStringLiteral("--write-memory"), path});
    QFile file(path);
    // Returns empty on a timeout, a nonzero exit or a missing file.
    if (!process.waitForFinished(kStartMs) || process.exitCode() != 0 || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
