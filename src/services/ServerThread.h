#pragma once

#include "core/CounterData.h"
#include "core/MeterKinds.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

class TAbstructCounter;
class TCounterDB;
class TReadingClaim;
struct TDeviceIdentity;

// One KELD-030 adapter connected to the push server: tells the device's
// protocol, then reads it with the matching reader in this thread, storing
// every record. The connection ends with the reading; a device the probe
// cannot tell is held, unread, until the adapter leaves. The records are
// stored in the main thread, whose event loop must run.
class TServerThread : public QThread {
public:
    // Takes over the accepted socket of the adapter at peer (its address).
    TServerThread(qintptr socket, TCounterDB *dataBase, const QString &peer = {});
    ~TServerThread() override;

    PCounterData FGLT2Data;   // the meter being served
    TCounterDB *FDataBase;
    // Told in the main thread when the device was unknown and became a new
    // meter; set before the start.
    std::function<void()> OnMeterCreated;

    // From any thread: ends the reading (or the wait) and the connection.
    void Stop();

    // Whether the device has told which meter it is (its first record came).
    bool Identified() const { return FIdentified; }
    // Whether the probe could not tell the device: the connection is only held.
    bool Unreadable() const { return FUnreadable; }
    // Ends a connection that has identified no device, to make room for
    // another; false, doing nothing, once it has.
    bool Evict();
    bool Evicted() const { return FEvicted; }
    QString Peer() const { return FPeer; }
    // Steady-clock milliseconds of the acceptance: until a device is
    // identified, a connection has done nothing of use since then.
    qint64 AcceptedAt() const { return FAcceptedAt; }

protected:
    void run() override;

private:
    void ClientExecute();
    // The first record's step of the push server: finds the meter and
    // claims it for this reading.
    bool Identify(const TDeviceIdentity &device, TReaderKind family);
    // Runs reader to its end in this thread on the adapter's connection;
    // Stop reaches it meanwhile.
    void Execute(TAbstructCounter &reader);
    void HoldUntilClosed();
    void ResetMeter();
    void CloseSocket();

    QMutex FLock;                       // the socket and the reader, against Stop
    qintptr FSocket;
    TAbstructCounter *FReader = nullptr;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FIdentified{false};
    std::atomic<bool> FUnreadable{false};
    std::atomic<bool> FEvicted{false};
    const QString FPeer;
    const qint64 FAcceptedAt;
    std::unique_ptr<TReadingClaim> FClaim;   // the meter, once identified
};
