#pragma once

#include <QMutex>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

class TCounterDB;
class TServerThread;

// The push server: KELD-030 adapters connect to it on their own, each
// connection is served by a TServerThread of its own. Listens on all
// addresses; this thread only accepts, hands over and cleans up after the
// connections that ended.
//
// At most FMaxConnections are served at once, so that a storm of
// connections cannot use up the process's threads and descriptors. At the
// cap a real adapter still gets in: the longest-idle connection that has
// identified no device is closed to make room, with a log line. Only when
// every connection is reading an identified meter is the newcomer refused,
// with a log line (it calls again later).
class TPushServer : public QThread {
public:
    // Each connection costs a thread, a socket and a reading; the adapters
    // of one site fit well within this, and the process stays far below
    // its 1024 descriptors.
    static constexpr int kMaxConnections = 200;

    explicit TPushServer(TCounterDB *dataBase, int maxConnections = kMaxConnections);
    // Stop.
    ~TPushServer() override;

    TCounterDB *FDataBase;
    const int FMaxConnections;
    // Told in the main thread whenever an unknown device became a new meter;
    // set before the start.
    std::function<void()> OnMeterCreated;

    // Opens the listening socket (port 0: any free one); false, with a log
    // line, when the port cannot be had. Then start the thread.
    bool Listen(std::uint16_t port);
    // The port listened on.
    std::uint16_t Port() const { return FPort; }
    // Ends accepting and every connection, and waits for them; from the
    // main thread, whose pending calls keep running meanwhile.
    void Stop();

    // Connections being served now; accepted, refused and closed to make
    // room so far.
    int Connections() const;
    int Accepted() const { return FAccepted; }
    int Refused() const { return FRefused; }
    int Evicted() const { return FEvicted; }

protected:
    void run() override;

private:
    void Accept();
    // Closes the connection that has waited longest without identifying a
    // device, for the newcomer at that address; false when there is none.
    bool MakeRoom(const QString &newcomer);
    void Reap(bool all);

    int FListener = -1;
    int FWake[2] = {-1, -1};   // a byte there ends the accept loop
    std::uint16_t FPort = 0;
    std::atomic<bool> FStopping{false};
    std::atomic<int> FAccepted{0};
    std::atomic<int> FRefused{0};
    std::atomic<int> FEvicted{0};
    mutable QMutex FLock;
    std::list<std::unique_ptr<TServerThread>> FThreads;
};
