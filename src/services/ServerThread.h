#pragma once

#include "core/CounterData.h"

#include <QMutex>
#include <QThread>
#include <QtGlobal>

#include <atomic>

class TAbstructCounter;
class TCounterDB;

// One KELD-030 adapter connected to the push server: tells the device's
// protocol, then reads it with the matching reader in this thread, storing
// every record. The connection ends with the reading; a device the probe
// cannot tell is held, unread, until the adapter leaves. The records are
// stored in the main thread, whose event loop must run.
class TServerThread : public QThread {
public:
    // Takes over the accepted socket.
    TServerThread(qintptr socket, TCounterDB *dataBase);
    ~TServerThread() override;

    PCounterData FGLT2Data;   // the meter being served
    TCounterDB *FDataBase;

    // From any thread: ends the reading (or the wait) and the connection.
    void Stop();

protected:
    void run() override;

private:
    void ClientExecute();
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
};
