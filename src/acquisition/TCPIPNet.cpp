#include "acquisition/TCPIPNet.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <algorithm>
#include <cstring>

int TTCPIPNet::Connect()
{
    FSocketStream.reset();
    const int socket =
        FCData ? TSocketStream::ConnectTo(FCData->TCPIP.trimmed(), FCData->TCPIPPort, kConnectTimeoutMs) : -1;
    if (socket < 0) {
        Log().Add(Tr("ntNoModemConnect", QStringLiteral("Ошибка открытия порта.")));
        return -1;
    }
    FSocketStream = std::make_unique<TSocketStream>(socket, true);
    FRCount = 0;
    return 0;
}

int TTCPIPNet::ReadData(std::span<std::uint8_t> destination)
{
    if (!FSocketStream)
        throw ESocketError("no connection to read from");
    Log().AddAdministratorStr(QStringLiteral("Старт ожидания пакета данных"));
    int result = 0;
    if (FSocketStream->WaitForData(kWaitMs)) {
        std::array<std::uint8_t, kReadChunk> chunk{};
        const int count = FSocketStream->Read(chunk);
        Log().AddAdministratorStr(QStringLiteral("Получено %1 байт").arg(count));
        const int taken = std::min(count, kInBufSize - FRCount);
        std::memcpy(FInBuf.data() + FRCount, chunk.data(), std::size_t(taken));
        FRCount += taken;
        result = std::min(FRCount, int(destination.size()));
        std::memcpy(destination.data(), FInBuf.data(), std::size_t(result));
    }
    Log().AddAdministratorStr(QStringLiteral("Окончание ожидания пакета данных"));
    if (result > 0)
        Log().AddAdministratorBArray(destination.data(), std::uint16_t(result), pdReceived, QString());
    return result;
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
