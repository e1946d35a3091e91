#pragma once

#include "core/MeterKinds.h"

#include <QStringList>

// The stored tables of a kind's readings, by its data family.

// Every reading table of the family, current values first: the tables a
// meter's readings are deleted from.
QStringList ReadingTables(TDataFamily family);

// The archive table of a family and table kind (daily or hourly); empty
// for a family without archives.
QString ArchiveTable(TDataFamily family, int tableKind);
