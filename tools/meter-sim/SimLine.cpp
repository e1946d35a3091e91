/*
 * Gives the simulator two kinds of line to the program, a pseudo terminal and a TCP socket, and
 * paces answers at a serial line's speed. Both line classes share the poll, read and write helpers
 * below, and the static factories report failure through the error string with a null result.
 * TPacer keeps one time, FLineFree, when the simulated wire goes idle: Arrived pushes it past the
 * request just read, Send waits for it plus the reply delay and then moves it past the answer, and
 * Pause resets it.
 */
#include "SimLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Polls fd for input; true when there is some (or the peer went away).
bool Readable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    const int result = ::poll(&p, 1, timeoutMs);
    // A timeout, a poll error or an interruption by a signal gives false.
    return result > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

std::vector<std::uint8_t> ReadAvailable(int fd, bool &closed)
{
    // One read of at most 4096 bytes; a larger burst comes back over several calls.
    std::vector<std::uint8_t> bytes(4096);
    const ssize_t n = ::read(fd, bytes.data(), bytes.size());
    // A zero-byte read is end of stream, while EINTR and EAGAIN do not count as closing.
    closed = n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
    bytes.resize(n > 0 ? std::size_t(n) : 0);
    return bytes;
}

void WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        // Waits up to 100 ms for room and tries again, so the loop ends only when everything is
        // written or another error occurs.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        // On any other error, or a zero-byte write, the remaining bytes are abandoned without
        // notice.
        if (n <= 0)
            return;
        sent += std::size_t(n);
    }
}

class TPtyLine : public TSimLine {
public:
    TPtyLine(int master, int slave, std::string name) : FMaster(master), FSlave(slave), FName(std::move(name)) {}
    ~TPtyLine() override
    {
        ::close(FSlave);
        ::close(FMaster);
    }

    std::string Name() const override { return FName; }

    std::vector<std::uint8_t> Receive(int timeoutMs) override
    {
        if (!Readable(FMaster, timeoutMs))
            return {};
        bool closed = false;
        // The closed flag is ignored: the master stays usable when the program closes its side,
        // because FSlave keeps the device open.
        return ReadAvailable(FMaster, closed);
    }

    void Write(std::span<const std::uint8_t> bytes) override { WriteAll(FMaster, bytes); }

    std::string Settings() const override
    {
        // A pseudo terminal keeps speed and stop bits; data bits and parity
        // it always reports as 8N.
        termios t{};
        // The settings are read from the device side, where the program applies them.
        if (::tcgetattr(FSlave, &t) != 0)
            return {};
        static const std::pair<speed_t, int> speeds[] = {
            {B110, 110},     {B300, 300},     {B600, 600},       {B1200, 1200},     {B2400, 2400},
            {B4800, 4800},   {B9600, 9600},   {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
            {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
        // Only the output speed is reported, and a speed missing from the table prints as other;
        // B9600 with CSTOPB clear gives 9600 baud, 1 stop bit.
        const speed_t speed = ::cfgetospeed(&t);
        std::string rate = "other";
        for (const auto &[code, value] : speeds)
            if (code == speed)
                rate = std::to_string(value);
        return rate + " baud, " + ((t.c_cflag & CSTOPB) ? "2 stop bits" : "1 stop bit");
    }

private:
    int FMaster;
    int FSlave;   // held open so that the line survives the program closing it
    std::string FName;
};

class TTcpLine : public TSimLine {
public:
    TTcpLine(int listener, int port) : FListener(listener), FPort(port) {}
    // A connection made out; when it ends there is no other.
    TTcpLine(int peer, std::string name) : FListener(-1), FPort(0), FPeer(peer), FName(std::move(name)) {}
    ~TTcpLine() override
    {
        if (FPeer >= 0)
            ::close(FPeer);
        if (FListener >= 0)
            ::close(FListener);
    }

    std::string Name() const override { return FName.empty() ? "tcp port " + std::to_string(FPort) : FName; }

    std::vector<std::uint8_t> Receive(int timeoutMs) override
    {
        if (FPeer < 0) {
            if (FListener < 0) {
                // An outgoing connection that has ended is not remade, so Receive waits out the
                // timeout instead of returning at once to a spinning caller.
                std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
                return {};
            }
            if (!Readable(FListener, timeoutMs))
                return {};
            // An accept uses up this Receive call and returns no data, even if the new peer
            // already sent some; that is read on the next call. A failed accept leaves FPeer
            // negative and is retried.
            FPeer = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (FPeer >= 0) {
                // TCP_NODELAY sends each small write at once instead of holding it back, which
                // keeps the paced answer timing.
                const int on = 1;
                ::setsockopt(FPeer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            }
            return {};
        }
        if (!Readable(FPeer, timeoutMs))
            return {};
        bool closed = false;
        std::vector<std::uint8_t> bytes = ReadAvailable(FPeer, closed);
        if (closed) {
            ::close(FPeer);
            FPeer = -1;
        }
        return bytes;
    }

    void Write(std::span<const std::uint8_t> bytes) override
    {
        if (FPeer >= 0)
            WriteAll(FPeer, bytes);
    }

private:
    int FListener;
    int FPort;
    int FPeer = -1;
    std::string FName;
};

} // namespace

std::unique_ptr<TSimLine> TSimLine::OpenPty(const std::string &link, std::string &error)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // grantpt and unlockpt must both succeed before the device side can be opened.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        error = std::string("cannot open a pseudo terminal: ") + std::strerror(errno);
        return nullptr;
    }
    char name[256];
    if (::ptsname_r(master, name, sizeof name) != 0) {
        error = "cannot name the pseudo terminal";
        ::close(master);
        return nullptr;
    }
    // The device side is opened here and kept, so its settings persist when the program closes it.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        error = std::string("cannot open ") + name;
        ::close(master);
        return nullptr;
    }
    // Raw until the program sets its own: no echo, no line editing.
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(name, link.c_str()) != 0) {
            error = "cannot link " + link + " to " + name;
            ::close(slave);
            ::close(master);
            return nullptr;
        }
    }
    return std::make_unique<TPtyLine>(master, slave, name);
}

std::unique_ptr<TSimLine> TSimLine::ListenTcp(int port, std::string &error)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener, 1) != 0) {
        error = "cannot listen on port " + std::to_string(port) + ": " + std::strerror(errno);
        if (listener >= 0)
            ::close(listener);
        return nullptr;
    }
    return std::make_unique<TTcpLine>(listener, port);
}

std::unique_ptr<TSimLine> TSimLine::ConnectTcp(const std::string &host, int port, std::string &error)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // inet_pton accepts only a dotted IPv4 address, so a host name fails here.
    if (peer < 0 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1
        || ::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        error = "cannot connect to " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        if (peer >= 0)
            ::close(peer);
        return nullptr;
    }
    const int on = 1;
    ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return std::make_unique<TTcpLine>(peer, "tcp to " + host + ":" + std::to_string(port));
}

TPacer::TPacer(int baud, double bitsPerChar, int replyDelayMs)
    : FBaud(baud), FBitsPerChar(bitsPerChar), FReplyDelay(std::chrono::milliseconds(replyDelayMs))
{
}

TPacer::TClock::duration TPacer::CharTime() const
{
    // Zero or negative baud means no pacing, so a character takes no time.
    if (FBaud <= 0)
        return {};
    // One character lasts bitsPerChar / baud seconds: 10 bits at 9600 baud is about 1.04 ms.
    return std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(FBitsPerChar / FBaud));
}

void TPacer::Arrived(std::size_t count, TClock::time_point at)
{
    // The program wrote the request at once; on a real line its last byte
    // lands count characters after the first.
    FLineFree = std::max(FLineFree, at) + CharTime() * std::int64_t(count);
}

void TPacer::Send(TSimLine &line, std::span<const std::uint8_t> bytes, bool afterRequest)
{
    // The reply delay counts only after a request; the rest of an answer starts as soon as the
    // earlier part has passed, or now if that is already past.
    const TClock::time_point start = std::max(TClock::now(), FLineFree + (afterRequest ? FReplyDelay : TClock::duration{}));
    std::this_thread::sleep_until(start);
    // Unpaced, the bytes go out in one write and the line is free at once.
    if (FBaud <= 0) {
        line.Write(bytes);
        FLineFree = TClock::now();
        return;
    }
    // Each character is handed over when its last bit has passed; the
    // schedule is absolute, so sleeping late never accumulates.
    const TClock::duration character = CharTime();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const TClock::time_point now = TClock::now();
        // due counts the characters whose last bit has passed since start, so after a late wake-up
        // several go out in one write.
        std::size_t due = std::size_t((now - start) / character);
        due = std::min(due, bytes.size());
        if (due > sent) {
            line.Write(bytes.subspan(sent, due - sent));
            sent = due;
            continue;
        }
        // Character n, counting from 1, is due at start plus n character times, so 3 bytes at 9600
        // baud leave at about 1.04, 2.08 and 3.13 ms.
        std::this_thread::sleep_until(start + character * std::int64_t(sent + 1));
    }
    // Taken from the schedule rather than the clock, so a following Send with afterRequest false
    // continues exactly where this answer ended.
    FLineFree = start + character * std::int64_t(bytes.size());
}

void TPacer::Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // The line counts as free from the end of the pause, so the rest of an answer sent next begins
    // at once.
    FLineFree = TClock::now();
}
