#include "services/ServerThread.h"

#include "acquisition/KELD030Net.h"
#include "protocols/GltSwitcher.h"
#include "services/PushMeter.h"
#include "services/ReaderSetup.h"
#include "services/ReadingClaim.h"

#include <QMutexLocker>

#include <array>
#include <chrono>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kWaitStepMs = 1000;   // how soon a held connection sees Stop

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TServerThread::TServerThread(qintptr socket, TCounterDB *dataBase, const QString &peer)
    : FGLT2Data(std::make_shared<TCounterData>()), FDataBase(dataBase), FSocket(socket), FPeer(peer),
      FAcceptedAt(SteadyMs())
{
}

TServerThread::~TServerThread()
{
    CloseSocket();
}

void TServerThread::run()
{
    ClientExecute();
    CloseSocket();
}

void TServerThread::ClientExecute()
{
    ResetMeter();
    TReaderKind family = TReaderKind::None;
    {
        TGltSwitcher switcher(TTransport::Keld030Accepted);
        switcher.FCData = FGLT2Data;
        Execute(switcher);
        family = switcher.Family();
    }
    ResetMeter();
    TReadingHooks hooks;
    hooks.stopReading = true;
    hooks.identify = [this, family](const TDeviceIdentity &device) { return Identify(device, family); };
    const std::unique_ptr<TAbstructCounter> reader = PrepareReader(family, FGLT2Data, *FDataBase, hooks);
    if (!reader || FStop) {
        FUnreadable = true;
        HoldUntilClosed();
        return;
    }
    Execute(*reader);
    FClaim.reset();
}

bool TServerThread::Identify(const TDeviceIdentity &device, TReaderKind family)
{
    bool created = false;
    if (FEvicted || !IdentifyPushMeter(device, family, *FGLT2Data, *FDataBase, &created))
        return false;
    if (created && OnMeterCreated)
        OnMeterCreated();
    FClaim = std::make_unique<TReadingClaim>(FGLT2Data->ID);
    if (!FClaim->Held()) {
        LogAlreadyBeingRead(*FGLT2Data);
        return false;
    }
    // Made room for another adapter meanwhile, or now a reading kept to the end.
    QMutexLocker lock(&FLock);
    if (FEvicted)
        return false;
    FIdentified = true;
    return true;
}

bool TServerThread::Evict()
{
    {
        QMutexLocker lock(&FLock);
        if (FIdentified || FEvicted)
            return false;
        FEvicted = true;
    }
    Stop();
    return true;
}

void TServerThread::Execute(TAbstructCounter &reader)
{
    {
        QMutexLocker lock(&FLock);
        if (FStop)
            return;
        auto adapter = std::make_unique<TKELD030Net>();
        adapter->FClientSocket = FSocket;
        reader.SetTransport(std::move(adapter));
        FReader = &reader;
    }
    reader.ExecuteSync();
    QMutexLocker lock(&FLock);
    FReader = nullptr;
}

void TServerThread::HoldUntilClosed()
{
    // What a device we cannot read sends is of no use; only its leaving is.
    std::array<char, 4096> discard{};
    while (!FStop) {
        pollfd p{int(FSocket), POLLIN, 0};
        if (::poll(&p, 1, kWaitStepMs) <= 0)
            continue;
        const ssize_t n = ::recv(int(FSocket), discard.data(), discard.size(), 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            return;
    }
}

void TServerThread::ResetMeter()
{
    *FGLT2Data = TCounterData{};
    FGLT2Data->address = TGltSwitcher::kProbeAddress;
    FGLT2Data->LineType = ltKELD030IP;
}

void TServerThread::Stop()
{
    QMutexLocker lock(&FLock);
    FStop = true;
    if (FReader)
        FReader->StopRead();
    // A reading blocked on the adapter wakes with a broken connection.
    if (FSocket >= 0)
        ::shutdown(int(FSocket), SHUT_RDWR);
}

void TServerThread::CloseSocket()
{
    QMutexLocker lock(&FLock);
    if (FSocket >= 0)
        ::close(int(FSocket));
    FSocket = -1;
}
