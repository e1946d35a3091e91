#include "acquisition/TCPIPNet.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <algorithm>
#include <cstring>

int TTCPIPNet::Connect()
{
    FSocketStream.reset();
    const int socket = FCData ? TSocketStream::ConnectTo(FCData->TCPIP.trimmed(), FCData->TCPIPPort,
                                                         kConnectTimeoutMs, FStop)
                              : -1;
    if (socket < 0) {
        Log().Add(Tr("ntNoModemConnect", QStringLiteral("Ошибка открытия порта.")));
        return -1;
    }
    FSocketStream = std::make_unique<TSocketStream>(socket, true);
    FRCount = 0;
    return 0;
}

std::span<const std::uint8_t> TTCPIPNet::Receive(int ms)
{
    if (!FSocketStream)
        throw ESocketError("no connection to read from");
    int added = 0;
    for (bool wait = true; FSocketStream->WaitForData(wait ? ms : 0); wait = false) {
        if (FRCount >= kInBufSize) {   // more than any answer: what comes now is dropped
            std::array<std::uint8_t, 256> discard{};
            if (FSocketStream->Read(discard) == 0)
                break;
            continue;
        }
        const int count = FSocketStream->Read(std::span(FInBuf).subspan(std::size_t(FRCount)));
        if (count == 0)
            break;
        FRCount += count;
        added += count;
    }
    if (added > 0)
        Log().AddAdministratorBArray(FInBuf.data() + FRCount - added, std::uint16_t(added), pdReceived, QString());
    return std::span(FInBuf).first(std::size_t(FRCount));
}

int TTCPIPNet::ReadData(std::span<std::uint8_t> destination)
{
    const std::span<const std::uint8_t> held = Receive(kWaitMs);
    const std::size_t n = std::min(held.size(), destination.size());
    std::memcpy(destination.data(), held.data(), n);
    return int(n);
}

int TTCPIPNet::WriteData(std::span<const std::uint8_t> source)
{
    if (!FSocketStream)
        throw ESocketError("no connection to write to");
    const int written = FSocketStream->Write(source);
    FRCount = 0;
    Log().AddAdministratorBArray(source.data(), std::uint16_t(source.size()), pdSent, QString());
    return written;
}
