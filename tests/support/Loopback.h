#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// Real TCP sockets on the loopback interface for transport tests: a
// listener on a free port, the connections it accepts and the client ends
// the test opens, all closed when it goes.
class TLoopback {
public:
    TLoopback()
    {
        FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Address(0);
        socklen_t size = sizeof address;
        ::bind(FListener, reinterpret_cast<sockaddr *>(&address), size);
        ::listen(FListener, 4);
        ::getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &size);
        FPort = ntohs(address.sin_port);
    }
    ~TLoopback()
    {
        for (const int socket : FSockets)
            ::close(socket);
        ::close(FListener);
    }
    TLoopback(const TLoopback &) = delete;
    TLoopback &operator=(const TLoopback &) = delete;

    std::uint16_t Port() const { return FPort; }
    // A port nobody listens on now.
    static std::uint16_t FreePort()
    {
        const TLoopback probe;
        return probe.Port();
    }

    // The next connection, or -1 when none came within timeoutMs.
    int Accept(int timeoutMs = 10000)
    {
        pollfd p{FListener, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return -1;
        return Keep(::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC));
    }
    // A client connected to the listener.
    int Connect()
    {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = Address(FPort);
        ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        return Keep(socket);
    }

    static void Send(int socket, const QByteArray &bytes) { ::send(socket, bytes.constData(), bytes.size(), MSG_NOSIGNAL); }
    // The next count bytes; fewer when the peer sends no more within
    // timeoutMs or goes away.
    static QByteArray Receive(int socket, qsizetype count, int timeoutMs = 10000)
    {
        QByteArray bytes(count, '\0');
        qsizetype received = 0;
        for (pollfd p{socket, POLLIN, 0}; received < count && ::poll(&p, 1, timeoutMs) > 0;) {
            const ssize_t n = ::recv(socket, bytes.data() + received, std::size_t(count - received), 0);
            if (n <= 0)
                break;
            received += n;
        }
        return bytes.first(received);
    }
    // Bytes that arrived and wait to be read.
    static int Pending(int socket)
    {
        int count = 0;
        return ::ioctl(socket, FIONREAD, &count) == 0 ? count : -1;
    }
    // Closes the connection with a reset instead of an orderly end.
    void Reset(int socket)
    {
        const linger abort{1, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        Close(socket);
    }
    void Close(int socket)
    {
        ::close(socket);
        std::erase(FSockets, socket);
    }

private:
    static sockaddr_in Address(std::uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    int Keep(int socket)
    {
        if (socket >= 0)
            FSockets.push_back(socket);
        return socket;
    }

    int FListener = -1;
    std::uint16_t FPort = 0;
    std::vector<int> FSockets;
};
