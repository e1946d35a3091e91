#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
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
    // What arrives within waitMs of quiet.
    static QByteArray Receive(int socket, int waitMs = 300)
    {
        QByteArray bytes;
        char chunk[4096];
        for (pollfd p{socket, POLLIN, 0}; ::poll(&p, 1, waitMs) > 0;) {
            const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            bytes.append(chunk, n);
        }
        return bytes;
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
