#include "acquisition/RS232Net.h"

#include "acquisition/SerialPorts.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QSerialPort>

#include <algorithm>
#include <cstring>

namespace {

QSerialPort::Parity PortParity(TParity parity)
{
    switch (parity) {
    case prOdd: return QSerialPort::OddParity;
    case prEven: return QSerialPort::EvenParity;
    case prMark: return QSerialPort::MarkParity;
    case prSpace: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits PortStopBits(TStopBits stopBits)
{
    switch (stopBits) {
    case sbOne5StopBits: return QSerialPort::OneAndHalfStop;
    case sbTwoStopBits: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
    }
}

void Technical(const char *name, const QString &value)
{
    Log().AddAdministratorStr(QLatin1String(name) + u'=' + value);
}

} // namespace

TRS232Net::TRS232Net()
{
    FPortThread.setObjectName(QStringLiteral("serial receive"));
    FCOMPort = new QSerialPort;
    FCOMPort->moveToThread(&FPortThread);
    QObject::connect(FCOMPort, &QSerialPort::readyRead, FCOMPort, [this] { Receive(); });
    FPortThread.start();
}

TRS232Net::~TRS232Net()
{
    // The port goes with its thread: a deferred delete runs when the thread ends.
    InPortThread([this] {
        FCOMPort->close();
        FCOMPort->deleteLater();
    });
    FPortThread.quit();
    FPortThread.wait();
}

void TRS232Net::InPortThread(const std::function<void()> &call)
{
    QMetaObject::invokeMethod(FCOMPort, call, Qt::BlockingQueuedConnection);
}

int TRS232Net::Connect()
{
    return OpenLine(Tr("ntConnectUnit", QStringLiteral("Установка связи с прибором.")), &ConfigureSerial,
                    Tr("ntNoConnect", QStringLiteral("Ошибка открытия COM порта.")));
}

int TRS232Net::OpenLine(const QString &connecting, TConfigure configure, const QString &failed)
{
    Log().Add(connecting);
    bool opened = false;
    if (FCData)
        InPortThread([this, configure, &opened] { opened = OpenPort(configure); });
    if (!opened) {
        Log().Add(failed);
        return -1;
    }
    return 0;
}

void TRS232Net::ConfigureSerial(QSerialPort &port, const TCounterData &line)
{
    ConfigureName(port, line);
    port.setParity(PortParity(line.parity));
    Technical("PARITY", ParitySpelling(line.parity));
    port.setDataBits(QSerialPort::DataBits(QSerialPort::Data5 + std::clamp(int(line.databits), 0, 3)));
    Technical("DATABITS", DataBitsSpelling(line.databits));
    port.setStopBits(PortStopBits(line.stopbits));
    Technical("STOPBITS", StopBitsSpelling(line.stopbits));
    ConfigureSpeed(port, line);
}

void TRS232Net::ConfigureName(QSerialPort &port, const TCounterData &line)
{
    port.setPortName(SerialPortPath(line.comport));
    Technical("COM", line.comport);
}

void TRS232Net::ConfigureSpeed(QSerialPort &port, const TCounterData &line)
{
    if (const int rate = BaudRateValue(line.boudrate); rate > 0)   // Custom keeps the port's rate
        port.setBaudRate(rate);
    Technical("BAUDRATE", BaudRateSpelling(line.boudrate));
    Technical("DTR", DtrSpelling(line.dtr));
    Technical("RTS", RtsSpelling(line.rts));
    port.setFlowControl(line.rts == rtsHandshake ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
}

bool TRS232Net::OpenPort(TConfigure configure)
{
    if (FCOMPort->isOpen())
        FCOMPort->close();
    const TCounterData &line = *FCData;
    configure(*FCOMPort, line);
    if (!FCOMPort->open(QIODevice::ReadWrite))
        return false;
    // Modem lines a pseudo terminal or an adapter lacks fail quietly: they
    // power converters, the data does not depend on them.
    FCOMPort->setDataTerminalReady(line.dtr != dtrDisable);
    if (line.rts == rtsDisable || line.rts == rtsEnable)
        FCOMPort->setRequestToSend(line.rts == rtsEnable);
    FCOMPort->clearError();
    QMutexLocker lock(&cRead);
    FRCount = 0;
    return FCOMPort->isOpen();
}

void TRS232Net::Receive()
{
    const QByteArray bytes = FCOMPort->readAll();
    QMutexLocker lock(&cRead);
    const int taken = std::min(int(bytes.size()), kInBufSize - FRCount);
    std::memcpy(FInBuf.data() + FRCount, bytes.constData(), std::size_t(taken));
    FRCount += taken;
}

int TRS232Net::ReadData(std::span<std::uint8_t> destination)
{
    QMutexLocker lock(&cRead);
    const int count = std::min(FRCount, int(destination.size()));
    std::memcpy(destination.data(), FInBuf.data(), std::size_t(count));
    return count;
}

int TRS232Net::WriteData(std::span<const std::uint8_t> source)
{
    Log().AddAdministratorBArray(source.data(), std::uint16_t(source.size()), pdSent, QString());
    qint64 written = -1;
    InPortThread([this, source, &written] {
        {
            QMutexLocker lock(&cRead);
            FRCount = 0;
        }
        if (!FCOMPort->isOpen())
            return;
        // What the port still holds answers an earlier request.
        FCOMPort->readAll();
        written = FCOMPort->write(reinterpret_cast<const char *>(source.data()), qint64(source.size()));
        FCOMPort->flush();
    });
    return int(written);
}
