#include "services/ModemTerminal.h"

#include "acquisition/SerialPorts.h"
#include "core/LanguageManager.h"
#include "core/LineSettings.h"
#include "core/LogThread.h"

#include <QSerialPort>
#include <QTimer>

namespace {

// A complete answer ends with CR LF after something other than a CR: the
// echo of a command ends with its CR, and the CR LF that opens a result
// code follows it, so neither ends an answer.
bool Complete(const QByteArray &answer)
{
    return answer.size() >= 3 && answer.endsWith("\r\n") && answer[answer.size() - 3] != '\r';
}

} // namespace

TModemTerminal::TModemTerminal(QObject *parent)
    : QObject(parent), FPort(new QSerialPort(this)), FSilenceTimer(new QTimer(this))
{
    FSilenceTimer->setInterval(kSilenceStepMs);
    connect(FSilenceTimer, &QTimer::timeout, this, &TModemTerminal::SilenceStep);
    connect(FPort, &QSerialPort::readyRead, this, &TModemTerminal::Receive);
}

TModemTerminal::~TModemTerminal() = default;

void TModemTerminal::SetModem(const QString &port, int baudRate)
{
    FPortName = port.trimmed();
    FBaudRate = baudRate;
}

bool TModemTerminal::IsOpen() const
{
    return FPort->isOpen();
}

void TModemTerminal::Show(const QString &text)
{
    if (OnText)
        OnText(text);
}

bool TModemTerminal::OpenPort()
{
    if (FPort->isOpen())
        return true;
    if (FPortName.isEmpty())
        return false;
    FPort->setPortName(SerialPortPath(FPortName));
    const int rate = BaudRateValue(FBaudRate);
    FPort->setBaudRate(rate > 0 ? rate : 9600);
    FPort->setDataBits(QSerialPort::Data8);
    FPort->setParity(QSerialPort::NoParity);
    FPort->setStopBits(QSerialPort::OneStop);
    FPort->setFlowControl(QSerialPort::NoFlowControl);
    if (!FPort->open(QIODevice::ReadWrite)) {
        const QString message = Tr("cmPortError", QStringLiteral("Порт модема не открывается: ")) + FPortName
                              + QStringLiteral(" (") + FPort->errorString() + u')';
        Log().Add(message);
        Show(QStringLiteral("\r\n") + message + QStringLiteral("\r\n"));
        return false;
    }
    FSilence = 0;
    FAnswer.clear();
    FSilenceTimer->start();
    return true;
}

bool TModemTerminal::Send(const QStringList &commands)
{
    if (!OpenPort())
        return false;
    FCommands = commands;
    FNext = 0;
    SendNext();
    return true;
}

void TModemTerminal::SendNext()
{
    if (FNext >= FCommands.size()) {
        FCommands.clear();
        FNext = 0;
        return;
    }
    const QString command = FCommands[FNext++];
    Show(QStringLiteral("\r\n..\r\n") + command + QStringLiteral("\r\n"));
    // Each character as one byte, as typed; a character beyond Latin-1 goes
    // as "?" rather than as the control byte its low byte would be.
    FPort->write(command.toLatin1() + "\r\n");
    FAwaited = command;
}

void TModemTerminal::Receive()
{
    const QByteArray bytes = FPort->readAll();
    if (bytes.isEmpty())
        return;
    FSilence = 0;
    FAnswer += bytes;
    Show(QString::fromLatin1(bytes));
    if (Complete(FAnswer)) {
        FAnswer.clear();
        FAwaited.clear();
        SendNext();
    }
}

void TModemTerminal::SilenceStep()
{
    FSilence += kSilenceStepMs;
    if (FSilence < kSilenceMs)
        return;
    FSilence = 0;
    if (!FAwaited.isEmpty()) {
        const QString message = Tr("cmNoAnswer", QStringLiteral("Модем не ответил на команду ")) + FAwaited;
        Log().Add(message);
        Show(QStringLiteral("\r\n") + message + QStringLiteral("\r\n"));
        FAwaited.clear();
    }
    FAnswer.clear();
    if (FNext < FCommands.size()) {
        SendNext();
        return;
    }
    FSilenceTimer->stop();
    FPort->close();
}

QStringList DefaultConfigCommands()
{
    return {"AT", "ATZ", "ATE1", "ATM1", "AT&D0", "ATS0=1", "AT*I0", "ATN1", "AT&W"};
}

QStringList GetConfigCommands()
{
    return {"AT", "ATZ", "ATI3", "ATS0?"};
}

QStringList UserConfigCommands(bool speaker, int rings, int baudRate)
{
    return {"AT", "ATZ", "ATE1", speaker ? "ATM1" : "ATM0", "AT&D0", QStringLiteral("ATS0=%1").arg(rings),
            "AT*I0", "ATN1", "AT&W", QStringLiteral("AT+IPR=%1").arg(baudRate)};
}
