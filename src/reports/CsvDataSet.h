#pragma once

#include "reports/DataSet.h"

#include <memory>

// Reads a CSV file into a data set: the first line names the fields, UTF-8
// (a byte-order mark is skipped), "," or ";" between values (whichever the
// first line uses more), values in double quotes may hold separators,
// quotes ("") and line breaks. Values read as numbers or dates when they
// look like them (GuessValue), empty values are null. Null with a reason in
// error when the file cannot be read or has no field line.
std::unique_ptr<TTableDataSet> ReadCsvDataSet(const QString &path, const QString &name, QString *error);
std::unique_ptr<TTableDataSet> ParseCsvDataSet(const QByteArray &bytes, const QString &name, QString *error);
