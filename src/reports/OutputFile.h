#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A file that appears whole or not at all. It is written as a temporary
// file in the target's folder, every write and the close are checked, and
// only a complete file is renamed into place; on failure (or when dropped
// unfinished) the temporary file is removed and Error() names the reason
// the system gave. A target that is a symbolic link or anything but a
// regular file is refused rather than written through.
class TOutputFile {
public:
    TOutputFile() = default;
    ~TOutputFile();
    TOutputFile(const TOutputFile &) = delete;
    TOutputFile &operator=(const TOutputFile &) = delete;

    bool Open(const QString &path);
    bool Write(const char *data, qint64 size);
    bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
    // Flushes, syncs and closes the temporary file and renames it into place.
    bool Commit();
    // Removes the temporary file.
    void Abandon();

    // For libraries that write a file by its name: the temporary file,
    // closed, for them to overwrite. Commit then checks what they wrote.
    QString HandOver();
    // A library's write failed: records the system's reason, or the
    // library's own text when the system gave none.
    void Fail(int error, const QString &fallback);

    const QString &Error() const { return FError; }
    bool Failed() const { return !FError.isEmpty(); }

private:
    bool Flush();
    bool SetError(int error);

    QString FPath;
    QString FTemp;
    QString FError;
    QByteArray FBuffer;
    int FFd = -1;
    bool FCommitted = false;
};

// A nameless scratch file in a folder (it is gone once closed), for what
// must be written ahead of data that comes later. Failures are recorded in
// the output file they serve, with the system's reason.
class TScratchFile {
public:
    TScratchFile(const QString &folder, TOutputFile &owner);
    ~TScratchFile();
    TScratchFile(const TScratchFile &) = delete;
    TScratchFile &operator=(const TScratchFile &) = delete;

    bool Write(const QByteArray &bytes);
    // Copies everything written into the owner.
    bool CopyToOwner();

private:
    TOutputFile &FOwner;
    int FFd = -1;
};

// The file as a device, for writers that take one (the PDF writer): writes
// go through the file's checks.
class TOutputDevice final : public QIODevice {
public:
    explicit TOutputDevice(TOutputFile &file);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    TOutputFile &FFile;
};
