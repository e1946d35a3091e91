#include "acquisition/KELD030Net.h"

#include "acquisition/Keld030Packet.h"
#include "core/LogThread.h"

int TKELD030Net::Connect()
{
    FSocketStream = std::make_unique<TSocketStream>(int(FClientSocket), false);
    FRCount = 0;
    if (!Pause(kBeforeConnectMs))
        return -1;
    TTCPIPNet::WriteData(kKeld030ConnectPacket);
    if (!Pause(kAfterConnectMs))
        return -1;
    Receive(0);
    return Pause(kAfterReplyMs) ? 0 : -1;
}

int TKELD030Net::ReadData(std::span<std::uint8_t> destination)
{
    const std::span<const std::uint8_t> raw = Receive(kWaitMs);
    int damaged = 0;
    const int taken = Keld030Payloads(raw, destination, damaged);
    if (damaged > FDamagedSeen)
        Log().AddAdministratorStr(QStringLiteral("KELD-030 packet with a wrong CRC dropped"));
    FDamagedSeen = damaged;
    return taken;
}

int TKELD030Net::WriteData(std::span<const std::uint8_t> source)
{
    FDamagedSeen = 0;
    return TTCPIPNet::WriteData(Keld030Packet(source));
}
