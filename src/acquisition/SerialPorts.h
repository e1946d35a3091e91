#pragma once

#include <QString>
#include <QStringList>

// The device a stored port name opens: a bare name ("ttyUSB0") lies in /dev,
// a path ("/dev/ttyUSB0", a pty or a symlink to one) is taken as given.
QString SerialPortPath(const QString &name);

// The ports offered for choice: those the system reports, and the stored
// name when it is not among them (a pty, a port that is unplugged now).
QStringList SerialPortNames(const QString &stored);

// How the technical log spells each serial setting, by stored ordinal; an
// ordinal out of range gives an empty text.
QString ParitySpelling(int parity);
QString DataBitsSpelling(int dataBits);
QString StopBitsSpelling(int stopBits);
QString BaudRateSpelling(int baudRate);
QString DtrSpelling(int dtr);
QString RtsSpelling(int rts);
