#include "storage/glt2v3/Glt2V3Tables.h"

#include "core/TableKinds.h"

QString Glt2V3TableName(int kind)
{
    switch (kind) {
    case tkDays: return QStringLiteral("GLT2V3DATADAY");
    case tkHours: return QStringLiteral("GLT2V3DATAHOUR");
    default: return QStringLiteral("GLT2V3DATA");
    }
}
