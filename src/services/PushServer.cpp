#include "services/PushServer.h"

#include "acquisition/MainThread.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "services/ServerThread.h"

#include <QMutexLocker>

#include <algorithm>
#include <vector>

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

constexpr int kBacklog = SOMAXCONN;
constexpr int kReapMs = 1000;   // ended connections are cleaned up this often
constexpr int kNoDescriptorMs = 100;

// An adapter that vanishes without closing (power, cable, radio) is noticed
// within about three minutes instead of never.
void KeepAlive(int socket)
{
    const int on = 1, idle = 60, interval = 20, count = 6;
    ::setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

TPushServer::TPushServer(TCounterDB *dataBase, int maxConnections)
    : FDataBase(dataBase), FMaxConnections(maxConnections)
{
}

TPushServer::~TPushServer()
{
    Stop();
}

bool TPushServer::Listen(std::uint16_t port)
{
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (FListener < 0 || ::setsockopt(FListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(FListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(FListener, kBacklog) != 0
        || ::getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || ::pipe2(FWake, O_CLOEXEC | O_NONBLOCK) != 0) {
        Log().Add(Tr("psNoListen", QStringLiteral("Сервер приёма данных от КЕЛД-030 не запущен: порт %1 (%2)."))
                      .arg(port).arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (FListener >= 0)
            ::close(FListener);
        FListener = -1;
        return false;
    }
    FPort = ntohs(address.sin_port);
    return true;
}

void TPushServer::run()
{
    while (!FStopping) {
        pollfd p[2] = {{FListener, POLLIN, 0}, {FWake[0], POLLIN, 0}};
        if (::poll(p, 2, kReapMs) > 0 && (p[0].revents & POLLIN))
            Accept();
        Reap(false);
    }
}

void TPushServer::Accept()
{
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int socket = ::accept4(FListener, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC);
        if (socket < 0) {
            // Out of descriptors the adapter stays queued; waiting a little
            // keeps this loop from spinning until some are free again.
            if (errno == EMFILE || errno == ENFILE)
                QThread::msleep(kNoDescriptorMs);
            return;   // nothing more waiting (or the peer left again meanwhile)
        }
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        if (Connections() >= FMaxConnections && !MakeRoom(QString::fromLatin1(text))) {
            ::close(socket);
            ++FRefused;
            Log().Add(Tr("psTooMany", QStringLiteral("Подключение КЕЛД-030 с адреса %1 отклонено: уже обслуживается "
                                                     "%2 подключений."))
                          .arg(QString::fromLatin1(text)).arg(FMaxConnections));
            continue;
        }
        KeepAlive(socket);
        auto thread = std::make_unique<TServerThread>(socket, FDataBase, QString::fromLatin1(text));
        thread->OnMeterCreated = OnMeterCreated;
        thread->start();
        QMutexLocker lock(&FLock);
        FThreads.push_back(std::move(thread));
        ++FAccepted;
    }
}

int TPushServer::Connections() const
{
    QMutexLocker lock(&FLock);
    int running = 0;
    for (const auto &thread : FThreads)
        running += thread->isFinished() || thread->Evicted() ? 0 : 1;
    return running;
}

bool TPushServer::MakeRoom(const QString &newcomer)
{
    // Connections the probe could not tell go first, the oldest of them:
    // they will never deliver anything. Then those still waiting for their
    // first record, oldest first. A reading under way is never cut short.
    const auto rank = [](const TServerThread &t) { return std::pair(!t.Unreadable(), t.AcceptedAt()); };
    QMutexLocker lock(&FLock);
    std::vector<TServerThread *> candidates;
    for (const auto &thread : FThreads)
        if (!thread->isFinished() && !thread->Evicted() && !thread->Identified())
            candidates.push_back(thread.get());
    std::sort(candidates.begin(), candidates.end(),
              [&rank](const TServerThread *a, const TServerThread *b) { return rank(*a) < rank(*b); });
    for (TServerThread *candidate : candidates) {
        if (!candidate->Evict())
            continue;   // it identified its device just now
        ++FEvicted;
        Log().Add(Tr("psMadeRoom", QStringLiteral("Подключение КЕЛД-030 с адреса %1, не назвавшее прибора, закрыто: "
                                                  "место нужно подключению с адреса %2."))
                      .arg(candidate->Peer(), newcomer));
        return true;
    }
    return false;
}

void TPushServer::Reap(bool all)
{
    std::list<std::unique_ptr<TServerThread>> ended;
    {
        QMutexLocker lock(&FLock);
        for (auto it = FThreads.begin(); it != FThreads.end();) {
            if (all || (*it)->isFinished()) {
                ended.push_back(std::move(*it));
                it = FThreads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto &thread : ended)
        WaitForThread(*thread);
}

void TPushServer::Stop()
{
    if (FStopping.exchange(true))
        return;
    if (FWake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(FWake[1], &byte, 1);
    }
    wait();
    {
        QMutexLocker lock(&FLock);
        for (const auto &thread : FThreads)
            thread->Stop();
    }
    Reap(true);
    for (int *fd : {&FListener, &FWake[0], &FWake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}
