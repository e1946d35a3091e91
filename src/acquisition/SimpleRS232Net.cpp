#include "acquisition/SimpleRS232Net.h"

#include "acquisition/SerialPorts.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

void Technical(const QString &line) { Log().AddAdministratorStr(line); }

} // namespace

bool TSimpleRS232Net::WaitReady(short events, const QDeadlineTimer &deadline) const
{
    // In short steps: a stopped reading must not sit out a whole time-out.
    constexpr qint64 kStepMs = 50;
    while (!Stopped()) {
        pollfd p{FCOMPort, events, 0};
        const int result = ::poll(&p, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, kStepMs)));
        if (result > 0)
            return (p.revents & events) != 0;
        if (result < 0 && errno != EINTR)
            return false;
        if (result == 0 && deadline.hasExpired())
            return false;
    }
    return false;
}

TSimpleRS232Net::~TSimpleRS232Net()
{
    Close();
}

void TSimpleRS232Net::Close()
{
    if (FCOMPort >= 0) {
        ::ioctl(FCOMPort, TIOCNXCL);   // the flag outlives the handle while others hold the device
        ::close(FCOMPort);
    }
    FCOMPort = -1;
}

int TSimpleRS232Net::Connect()
{
    Close();
    const QString path = FCData ? SerialPortPath(FCData->comport) : QString();
    if (!path.isEmpty())
        FCOMPort = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    Technical(path);
    if (FCOMPort < 0) {
        Log().Add(Tr("ntNoConnect", QStringLiteral("Ошибка открытия COM порта.")));
        return -1;
    }
    // Exclusive, and without waiting for a carrier: polls do the waiting.
    ::ioctl(FCOMPort, TIOCEXCL);
    if (Configure())
        ClearBuffer();
    return 0;   // an open port is used even when a setting did not take
}

bool TSimpleRS232Net::Configure()
{
    termios settings{};
    if (::tcgetattr(FCOMPort, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B115200);
    ::cfsetospeed(&settings, B115200);
    settings.c_cflag = (settings.c_cflag & ~(CSIZE | PARENB | CSTOPB | CRTSCTS)) | CS8 | CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    for (const char *line : {"BAUDRATE=115200", "DATABITS=8", "PARITY=NOPARITY", "STOPBITS=1"})
        Technical(QLatin1String(line));
    if (::tcsetattr(FCOMPort, TCSANOW, &settings) != 0)
        return false;
    Technical(QStringLiteral("ReadIntervalTimeout=%1").arg(kReadInterval));
    Technical(QStringLiteral("ReadTotalTimeoutMultiplier=%1").arg(kReadTotalMultiplier));
    Technical(QStringLiteral("ReadTotalTimeoutConstant=%1").arg(kReadTotalConstant));
    Technical(QStringLiteral("WriteTotalTimeoutMultiplier=%1").arg(kWriteTotalMultiplier));
    Technical(QStringLiteral("WriteTotalTimeoutConstant=%1").arg(kWriteTotalConstant));
    return true;
}

int TSimpleRS232Net::ReadSimple(std::span<std::uint8_t> destination, int count)
{
    if (FCOMPort < 0)
        return 0;
    const int wanted = std::clamp(count, 0, int(destination.size()));
    const QDeadlineTimer total(kReadTotalMultiplier * wanted + kReadTotalConstant);
    int got = 0;
    while (got < wanted) {
        // After the first byte a pause longer than the interval ends the read.
        QDeadlineTimer wait = total;
        if (got > 0 && QDeadlineTimer(kReadInterval) < total)
            wait = QDeadlineTimer(kReadInterval);
        if (!WaitReady(POLLIN, wait))
            break;
        const ssize_t n = ::read(FCOMPort, destination.data() + got, std::size_t(wanted - got));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return 0;
        if (n == 0)
            break;
        got += int(n);
    }
    Log().AddAdministratorBArray(destination.data(), std::uint16_t(got), pdReceived, QStringLiteral("read port "));
    return got;
}

int TSimpleRS232Net::WriteData(std::span<const std::uint8_t> source)
{
    if (FCOMPort < 0)
        return 0;
    const QDeadlineTimer total(kWriteTotalMultiplier * qint64(source.size()) + kWriteTotalConstant);
    std::size_t sent = 0;
    while (sent < source.size()) {
        if (!WaitReady(POLLOUT, total))
            return 0;
        const ssize_t n = ::write(FCOMPort, source.data() + sent, source.size() - sent);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return 0;
        sent += std::size_t(n);
    }
    Log().AddAdministratorBArray(source.data(), std::uint16_t(source.size()), pdSent, QString());
    return int(sent);
}

void TSimpleRS232Net::ClearBuffer()
{
    if (FCOMPort < 0)
        return;
    ::tcflush(FCOMPort, TCIOFLUSH);
    Technical(QStringLiteral("COM: ClearBuffer"));
}
