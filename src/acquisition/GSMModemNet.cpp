#include "acquisition/GSMModemNet.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QSerialPort>

#include <algorithm>
#include <array>

int TGSMModemNet::Connect()
{
    return OpenLine(Tr("ntConnectModem", QStringLiteral("Установка связи с модемом")), &ConfigureModem,
                    Tr("ntNoModemConnect", QStringLiteral("Ошибка установки связи с модемом.")));
}

void TGSMModemNet::ConfigureModem(QSerialPort &port, const TCounterData &line)
{
    ConfigureName(port, line);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    ConfigureSpeed(port, line);
}

int TGSMModemNet::ATCommand(const QString &command, bool crlf)
{
    std::array<std::uint8_t, kMaxCommand + 2> buffer{};
    const int length = std::min(int(command.size()), kMaxCommand);
    for (int i = 0; i < length; ++i)
        buffer[std::size_t(i)] = std::uint8_t(command[i].unicode() & 0xFF);
    int count = length;
    if (crlf) {
        buffer[std::size_t(count++)] = 0x0D;
        buffer[std::size_t(count++)] = 0x0A;
    }
    WriteData(std::span(buffer).first(std::size_t(count)));
    Log().Add(command);
    QThread::msleep(kAfterCommandMs);
    return -1;
}
