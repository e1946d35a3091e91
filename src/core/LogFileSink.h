#pragma once

#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

// The log file of a program without a display (the headless collector), so
// that an administrator can see what it did: one file a day,
// "nivar-uchet-YYYYMMDD.log" in the folder, continued in "-2", "-3" … parts
// once a part holds maxBytes. Rows are appended as the log view shows them,
// one a line, UTF-8. Only the log thread writes.
class TLogFileSink {
public:
    static constexpr qint64 kMaxBytes = 10 * 1024 * 1024;

    explicit TLogFileSink(const QString &folder, qint64 maxBytes = kMaxBytes);

    // Appends rows to the file of day: empty when written, else what went
    // wrong (the next call tries again).
    QString Write(const QStringList &rows, const QDate &day);
    // The file written (or tried) last.
    QString Path() const { return FFile.fileName(); }

private:
    QString PartPath(const QDate &day, int part) const;
    // The newest part of day, or the next one when it is full.
    QString Open(const QDate &day);

    const QString FFolder;
    const qint64 FMaxBytes;
    QFile FFile;
    QDate FDay;
    int FPart = 1;
};
