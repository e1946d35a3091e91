#pragma once

#include "core/Period.h"

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <optional>

class TCounterDB;

// The rows of one meter in a reading table, dated within period when one is
// given: " FROM <table> where …" with the values it binds (the period's ends
// as wall time), to follow "SELECT …".
struct TMeterRows {
    QString from;
    QVariantList values;
};
TMeterRows MeterRows(const QString &table, std::int64_t cid, const std::optional<TGridPeriod> &period);

// How many rows those are. A grid counts them before it loads them, so
// that a large table is not copied over and over while its vector grows.
std::size_t CountRows(TCounterDB &db, const TMeterRows &rows);
