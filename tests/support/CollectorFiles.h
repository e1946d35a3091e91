#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The bytes of a file; empty when it cannot be read.
inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A memory of the simulated data collector (--memory-from) of size bytes in
// dir, each byte telling where it stands, so that a lost or moved block shows.
inline QString CollectorMemoryFile(const QTemporaryDir &dir, qsizetype size)
{
    QByteArray bytes(size, 0);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 256);
    QFile file(dir.filePath(QStringLiteral("memory%1.bin").arg(size)));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return file.fileName();
}
