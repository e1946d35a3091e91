#pragma once

#include <QString>

class TCounterDB;

// The ID of a new row of table, taken from its generator (GEN_<table>_ID)
// before the insert that gives it: reading the generator after the insert
// could answer the ID of a row another thread inserted in between. The
// insert trigger keeps an ID it is given.
qint64 NextId(TCounterDB &db, const QString &table);
