#pragma once

#include <QHash>

class TCounterDB;

// The widths the user gave the columns of a GLT-2 V3 grid tab (FIELDINFO,
// TABLETYPE = tab 1 … 6, NUM = the column's position), by position.
QHash<int, int> LoadGlt2V3Widths(TCounterDB &db, qint64 cid, int tab);
void SaveGlt2V3Width(TCounterDB &db, qint64 cid, int tab, int position, int width);
