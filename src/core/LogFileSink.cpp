#include "core/LogFileSink.h"

#include "core/LanguageManager.h"

#include <QDir>

TLogFileSink::TLogFileSink(const QString &folder, qint64 maxBytes) : FFolder(folder), FMaxBytes(maxBytes) {}

QString TLogFileSink::PartPath(const QDate &day, int part) const
{
    const QString name = QStringLiteral("nivar-uchet-") + day.toString(QStringLiteral("yyyyMMdd"))
                       + (part > 1 ? QStringLiteral("-%1").arg(part) : QString()) + QStringLiteral(".log");
    return QDir(FFolder).filePath(name);
}

QString TLogFileSink::Open(const QDate &day)
{
    FFile.close();
    if (day != FDay) {
        // A restart goes on in the newest part of the day.
        FDay = day;
        FPart = 1;
        while (QFile::exists(PartPath(day, FPart + 1)))
            ++FPart;
    }
    if (!QDir().mkpath(FFolder))
        return Tr("hmNoLogFolder", QStringLiteral("папка не создаётся"));
    for (;;) {
        FFile.setFileName(PartPath(day, FPart));
        if (!FFile.open(QIODevice::WriteOnly | QIODevice::Append))
            return FFile.errorString();
        if (FFile.size() < FMaxBytes)
            return {};
        FFile.close();
        ++FPart;
    }
}

QString TLogFileSink::Write(const QStringList &rows, const QDate &day)
{
    if (!FFile.isOpen() || day != FDay || FFile.size() >= FMaxBytes) {
        const QString error = Open(day);
        if (!error.isEmpty())
            return error;
    }
    const QByteArray text = (rows.join(u'\n') + u'\n').toUtf8();
    if (FFile.write(text) == text.size() && FFile.flush())
        return {};
    const QString error = FFile.errorString();
    FFile.close();   // the next rows try the file again
    return error;
}
