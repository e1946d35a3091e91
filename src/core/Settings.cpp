#include "core/Settings.h"

#include "core/LanguageManager.h"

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

QStringList EnergyUnitNames()
{
    return {Tr("opETSMW", QStringLiteral("MBт/ч ")), Tr("opETSGK", QStringLiteral("Гкал")),
            Tr("opETSGD", QStringLiteral("ГДж"))};
}

QStringList TimeUnitNames()
{
    return {Tr("opTTSH", QStringLiteral("Час")), Tr("opTTSD", QStringLiteral("День"))};
}

int UnitOrdinal(const QStringList &names, const QString &name)
{
    const int at = int(names.indexOf(name));
    return at < 0 ? 0 : at;
}
