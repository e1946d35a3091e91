#include "acquisition/KELD030Net.h"

#include "acquisition/Keld030Packet.h"
#include "core/LogThread.h"

#include <QDeadlineTimer>
#include <QThread>

int TKELD030Net::Connect()
{
    FSocketStream = std::make_unique<TSocketStream>(int(FClientSocket), false);
    FRCount = 0;
    QThread::msleep(kBeforeConnectMs);
    TTCPIPNet::WriteData(kKeld030ConnectPacket);
    QThread::msleep(kAfterConnectMs);
    std::array<std::uint8_t, kInBufSize> reply{};
    TTCPIPNet::ReadData(reply);
    QThread::msleep(kAfterReplyMs);
    return 0;
}

int TKELD030Net::ReadData(std::span<std::uint8_t> destination)
{
    std::array<std::uint8_t, kInBufSize> packet{};
    const QDeadlineTimer deadline(kPacketWaitMs);
    for (;;) {
        const int length = TTCPIPNet::ReadData(packet);
        if (length == 0)
            return 0;
        const std::span<const std::uint8_t> raw = std::span(packet).first(std::size_t(length));
        if (Keld030Complete(raw))
            return Keld030Unstuff(raw, destination);
        if (length >= kInBufSize) {
            Log().AddAdministratorStr(QStringLiteral("KELD-030 packet larger than the buffer, dropped"));
            return 0;
        }
        if (deadline.hasExpired()) {
            Log().AddAdministratorStr(QStringLiteral("KELD-030 packet incomplete after %1 ms").arg(kPacketWaitMs));
            return 0;
        }
    }
}

int TKELD030Net::WriteData(std::span<const std::uint8_t> source)
{
    return TTCPIPNet::WriteData(Keld030Packet(source));
}
