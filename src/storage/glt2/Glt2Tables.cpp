#include "storage/glt2/Glt2Tables.h"

#include "core/TableKinds.h"

QString Glt2TableName(int kind)
{
    switch (kind) {
    case tkDays: return QStringLiteral("GLT2DAYSDATA");
    case tkHours: return QStringLiteral("GLT2HOURSDATA");
    case tkDayErrors: return QStringLiteral("GLT2DATEERRORS");
    case tkHourErrors: return QStringLiteral("GLT2HOURSERRORS");
    default: return QStringLiteral("GLT2REALDATA");
    }
}
