#pragma once

#include "core/FieldInfo.h"
#include "storage/CounterDB.h"
#include "storage/glt2/Glt2Tables.h"

#include <initializer_list>
#include <utility>

// The FIELDINFO rows of a meter's table kind as its first reading makes
// them: one per channel bit with its resolution code, numbered in the order
// given, at the width they are created with, shown.
inline void DescribeColumns(TCounterDB &db, qint64 cid, int kind, std::initializer_list<std::pair<int, int>> bitsAndCodes)
{
    int num = 0;
    for (const auto &[bit, code] : bitsAndCodes)
        db.UpdateIBQuery(QStringLiteral("INSERT INTO FIELDINFO (CID, FTYPE, NAME, NUM, WIDTH, VISIBLE, TABLETYPE, RAZR) "
                                        "VALUES (%1, %2, '%3', %4, %5, 1, %6, %7);")
                             .arg(cid).arg(FieldBit(bit)).arg(Glt2FieldName(bit)).arg(++num).arg(kStoredColumnWidth)
                             .arg(kind).arg(code));
}
