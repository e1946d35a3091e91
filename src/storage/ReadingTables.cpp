#include "storage/ReadingTables.h"

#include "core/TableKinds.h"
#include "storage/glt2/Glt2Tables.h"
#include "storage/glt2v3/Glt2V3Tables.h"

QStringList ReadingTables(TDataFamily family)
{
    switch (family) {
    case TDataFamily::Glt2:
        return {Glt2TableName(tkReal), Glt2TableName(tkHourErrors), Glt2TableName(tkHours), Glt2TableName(tkDays),
                Glt2TableName(tkDayErrors)};
    case TDataFamily::Glt2V3: return {Glt2V3TableName(tkReal), Glt2V3TableName(tkHours), Glt2V3TableName(tkDays)};
    case TDataFamily::None: break;
    }
    return {};
}

QString ArchiveTable(TDataFamily family, int tableKind)
{
    switch (family) {
    case TDataFamily::Glt2: return Glt2TableName(tableKind);
    case TDataFamily::Glt2V3: return Glt2V3TableName(tableKind);
    case TDataFamily::None: break;
    }
    return {};
}
