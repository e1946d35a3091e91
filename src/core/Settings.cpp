#include "core/Settings.h"

#include <QMutex>

namespace {

QMutex settingsLock;
TOpt opt;
TGLT2Opt glt2Opt;

} // namespace

TOpt Opt()
{
    QMutexLocker lock(&settingsLock);
    return opt;
}

void SetOpt(const TOpt &value)
{
    QMutexLocker lock(&settingsLock);
    opt = value;
}

TGLT2Opt Glt2Opt()
{
    QMutexLocker lock(&settingsLock);
    return glt2Opt;
}

void SetGlt2Opt(const TGLT2Opt &value)
{
    QMutexLocker lock(&settingsLock);
    glt2Opt = value;
}

QString NumberFormat(int decimals)
{
    QString format = QStringLiteral("#,##0");
    if (decimals > 0)
        format += u'.' + QString(decimals, u'0');
    return format;
}
