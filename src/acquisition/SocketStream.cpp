#include "acquisition/SocketStream.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits until the socket is ready for events, a hang-up or an error; false
// when the deadline passes first.
bool WaitReady(int socket, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd p{socket, events, 0};
        const int result = ::poll(&p, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

constexpr int kStopStepMs = 100;

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

TSocketStream::TSocketStream(int descriptor, bool owned, int timeoutMs)
    : FSocket(descriptor), FOwned(owned), FTimeoutMs(timeoutMs)
{
    if (FSocket < 0)
        throw ESocketError("no connected socket");
}

TSocketStream::~TSocketStream()
{
    if (FOwned)
        ::close(FSocket);
}

bool TSocketStream::WaitForData(int ms) const
{
    return WaitReady(FSocket, POLLIN, QDeadlineTimer(ms));
}

int TSocketStream::Read(std::span<std::uint8_t> destination)
{
    if (!WaitReady(FSocket, POLLIN, QDeadlineTimer(FTimeoutMs)))
        throw ESocketError("socket read timed out");
    for (;;) {
        const ssize_t n = ::recv(FSocket, destination.data(), destination.size(), MSG_DONTWAIT);
        if (n > 0)
            return int(n);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        throw ESocketError(n == 0 ? "connection closed by the peer"
                                  : "socket read failed: " + SystemError().toStdString());
    }
}

int TSocketStream::Write(std::span<const std::uint8_t> source)
{
    const QDeadlineTimer deadline(FTimeoutMs);
    std::size_t sent = 0;
    while (sent < source.size()) {
        const ssize_t n = ::send(FSocket, source.data() + sent, source.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitReady(FSocket, POLLOUT, deadline))
            continue;
        throw ESocketError("socket write failed: " + SystemError().toStdString());
    }
    return int(sent);
}

int TSocketStream::ConnectTo(const QString &address, std::uint16_t port, int timeoutMs,
                             const std::atomic<bool> *stop)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &peer.sin_addr) != 1)
        return -1;
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return -1;
    // A connect that nobody answers would otherwise hang for minutes.
    bool connected = ::connect(socket, reinterpret_cast<const sockaddr *>(&peer), sizeof peer) == 0;
    if (!connected && errno == EINPROGRESS) {
        // In short steps, so that a stopped reading does not wait it out.
        const QDeadlineTimer deadline(timeoutMs);
        bool ready = false;
        while (!ready && !deadline.hasExpired() && !(stop && stop->load()))
            ready = WaitReady(socket, POLLOUT, QDeadlineTimer(std::min<qint64>(kStopStepMs, deadline.remainingTime())));
        int error = 0;
        socklen_t size = sizeof error;
        connected = ready && ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (!connected) {
        ::close(socket);
        return -1;
    }
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return socket;
}
