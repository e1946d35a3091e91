#include "acquisition/SerialPorts.h"

#include <QSerialPortInfo>

#include <array>
#include <span>

namespace {

QString Spelling(std::span<const char *const> names, int ordinal)
{
    return ordinal >= 0 && ordinal < int(names.size()) ? QString::fromLatin1(names[ordinal]) : QString();
}

constexpr std::array<const char *, 5> kParity = {"None", "Odd", "Even", "Mark", "Space"};
constexpr std::array<const char *, 4> kDataBits = {"5", "6", "7", "8"};
constexpr std::array<const char *, 3> kStopBits = {"1", "1.5", "2"};
constexpr std::array<const char *, 16> kBaudRate = {"Custom", "110",   "300",   "600",   "1200",   "2400",
                                                    "4800",   "9600",  "14400", "19200", "38400",  "56000",
                                                    "57600",  "115200", "128000", "256000"};
constexpr std::array<const char *, 3> kDtr = {"Disable", "Enable", "Handshake"};
constexpr std::array<const char *, 4> kRts = {"Disable", "Enable", "Handshake", "Toggle"};

} // namespace

QString SerialPortPath(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.startsWith(u'/') ? trimmed : QStringLiteral("/dev/") + trimmed;
}

QStringList SerialPortNames(const QString &stored)
{
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        names << port.portName();
    const QString own = stored.trimmed();
    const bool known = own.isEmpty() || names.contains(own)
                    || names.contains(QString(own).remove(QStringLiteral("/dev/")));
    if (!known)
        names << own;
    return names;
}

QString ParitySpelling(int parity) { return Spelling(kParity, parity); }
QString DataBitsSpelling(int dataBits) { return Spelling(kDataBits, dataBits); }
QString StopBitsSpelling(int stopBits) { return Spelling(kStopBits, stopBits); }
QString BaudRateSpelling(int baudRate) { return Spelling(kBaudRate, baudRate); }
QString DtrSpelling(int dtr) { return Spelling(kDtr, dtr); }
QString RtsSpelling(int rts) { return Spelling(kRts, rts); }
