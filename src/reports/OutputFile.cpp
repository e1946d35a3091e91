#include "reports/OutputFile.h"

#include "core/LanguageManager.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kBufferSize = 1 << 20;

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file mode a plain creation would give: what the umask allows of rw-rw-rw-.
mode_t CreationMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes all of data; answers 0 or the system's error.
int WriteAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

} // namespace

TOutputFile::~TOutputFile()
{
    if (!FCommitted)
        Abandon();
}

bool TOutputFile::SetError(int error)
{
    if (FError.isEmpty())
        FError = SystemReason(error);
    return false;
}

bool TOutputFile::Open(const QString &path)
{
    FPath = QFileInfo(path).absoluteFilePath();
    const QByteArray target = QFile::encodeName(FPath);
    struct stat st {};
    if (lstat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        FError = S_ISLNK(st.st_mode) ? Tr("rpOutLink", "это символическая ссылка; отчет в нее не пишется")
                                     : Tr("rpOutNotFile", "это не обычный файл; отчет в него не пишется");
        return false;
    }
    const QFileInfo info(FPath);
    QByteArray temp = QFile::encodeName(QDir(info.absolutePath()).filePath(u'.' + info.fileName() + QStringLiteral(".XXXXXX")));
    FFd = mkostemp(temp.data(), O_CLOEXEC);
    if (FFd < 0)
        return SetError(errno);
    FTemp = QFile::decodeName(temp);
    fchmod(FFd, CreationMode());
    return true;
}

bool TOutputFile::Write(const char *data, qint64 size)
{
    if (FFd < 0 || Failed())
        return false;
    FBuffer.append(data, size);
    return FBuffer.size() < kBufferSize || Flush();
}

bool TOutputFile::Flush()
{
    if (const int error = WriteAll(FFd, FBuffer.constData(), FBuffer.size()))
        return SetError(error);
    FBuffer.clear();
    return true;
}

QString TOutputFile::HandOver()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    return FTemp;
}

void TOutputFile::Fail(int error, const QString &fallback)
{
    if (FError.isEmpty())
        FError = error ? SystemReason(error) : fallback;
}

bool TOutputFile::Commit()
{
    if (FTemp.isEmpty() || Failed()) {
        Abandon();
        return false;
    }
    if (FFd < 0) {   // handed over: the library closed it
        FFd = ::open(QFile::encodeName(FTemp).constData(), O_RDONLY | O_CLOEXEC);
        if (FFd < 0) {
            SetError(errno);
            Abandon();
            return false;
        }
    }
    const bool written = Flush() && (fsync(FFd) == 0 || SetError(errno));
    const int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0 && written)
        SetError(errno);
    struct stat st {};
    const QByteArray target = QFile::encodeName(FPath);
    if (!Failed() && lstat(target.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        FError = Tr("rpOutNotFile", "это не обычный файл; отчет в него не пишется");
    if (Failed() || ::rename(QFile::encodeName(FTemp).constData(), target.constData()) != 0) {
        SetError(errno);
        Abandon();
        return false;
    }
    FCommitted = true;
    FTemp.clear();
    return true;
}

void TOutputFile::Abandon()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTemp.isEmpty())
        ::unlink(QFile::encodeName(FTemp).constData());
    FTemp.clear();
    FBuffer.clear();
}

TOutputDevice::TOutputDevice(TOutputFile &file) : FFile(file)
{
    open(QIODevice::WriteOnly);
}

qint64 TOutputDevice::writeData(const char *data, qint64 size)
{
    return FFile.Write(data, size) ? size : -1;
}

TScratchFile::TScratchFile(const QString &folder, TOutputFile &owner) : FOwner(owner)
{
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".scratch.XXXXXX")));
    FFd = mkostemp(name.data(), O_CLOEXEC);
    if (FFd < 0)
        FOwner.Fail(errno, QString());
    else
        ::unlink(name.constData());
}

TScratchFile::~TScratchFile()
{
    if (FFd >= 0)
        ::close(FFd);
}

bool TScratchFile::Write(const QByteArray &bytes)
{
    if (FFd < 0)
        return false;
    if (const int error = WriteAll(FFd, bytes.constData(), bytes.size())) {
        FOwner.Fail(error, QString());
        return false;
    }
    return true;
}

bool TScratchFile::CopyToOwner()
{
    if (FFd < 0 || ::lseek(FFd, 0, SEEK_SET) < 0)
        return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(FFd, chunk.data(), static_cast<size_t>(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            FOwner.Fail(errno, QString());
            return false;
        }
        if (n == 0)
            return true;
        if (!FOwner.Write(chunk.constData(), n))
            return false;
    }
}
