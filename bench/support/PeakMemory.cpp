#include "support/PeakMemory.h"

#include <QByteArray>
#include <QFile>

void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

namespace {

// A line of the process's status ("VmHWM:", "VmRSS:") in megabytes.
double StatusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

} // namespace

double PeakMemoryMb() { return StatusMb("VmHWM:"); }

double ResidentMemoryMb() { return StatusMb("VmRSS:"); }
