#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// Runs nivar-meter-sim for a test or a benchmark: starts it with the given
// arguments, learns where it listens, reads its log, and stops it by its
// process id when asked or when destroyed.
class TSimProcess {
public:
    explicit TSimProcess(const QStringList &arguments);
    ~TSimProcess();
    TSimProcess(const TSimProcess &) = delete;
    TSimProcess &operator=(const TSimProcess &) = delete;

    // Whether it started and named its line.
    bool Running() const { return !FLine.isEmpty(); }
    // The terminal's device path (or "tcp port N").
    const QString &Line() const { return FLine; }
    qint64 Pid() const { return FPid; }

    // SIGTERM and wait: the log is complete afterwards.
    void Stop();
    // The log lines so far.
    QStringList Log() const;
    // Log lines of requests received that contain text ("REQ_UD2 data").
    int Received(const QString &text) const;
    // The byte totals of the last line of a stopped simulator: received + sent.
    qint64 TotalBytes() const;

    // Runs it with --dump and the arguments; the JSON lines it writes.
    static QStringList Dump(const QStringList &arguments);
    // Runs the collector of the arguments with --write-memory: the bytes its
    // dump delivers; empty when it failed.
    static QByteArray CollectorMemory(const QStringList &arguments);
    static QString Program();

private:
    QTemporaryDir FDir;
    QProcess FProcess;
    QString FLine;
    qint64 FPid = 0;
};
