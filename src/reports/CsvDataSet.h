#pragma once

#include "reports/DataSet.h"

#include <memory>
#include <vector>

// A line of a CSV file that did not read as it should; its values are
// still taken as far as they go.
struct TCsvIssue {
    int Line = 0;
    QString Message;
};

// Reads a CSV file into a data set: the first line names the fields; ",",
// ";" or a tab between values (whichever the first line uses most); values
// in double quotes may hold separators, quotes ("") and line breaks. The
// encoding is the one named, else a byte-order mark's, else UTF-8 when the
// bytes are valid UTF-8, else windows-1251. Values read as numbers or dates
// when they look like them, grouped numbers in the decimal-comma
// convention too ("1.234,56", "2 500,00"); empty values are null.
// Malformed lines are taken as far as they go and each is reported in
// issues with its line number: a quote never closed (the quote then ends
// at the end of its line), a line with fewer or more values than fields.
// Null with a reason in error when the file cannot be read, names an
// unknown encoding or has no field line.
std::unique_ptr<TTableDataSet> ReadCsvDataSet(const QString &path, const QString &name, QString *error,
                                              std::vector<TCsvIssue> *issues = nullptr, const QString &encoding = QString());
std::unique_ptr<TTableDataSet> ParseCsvDataSet(const QByteArray &bytes, const QString &name, QString *error,
                                               std::vector<TCsvIssue> *issues = nullptr, const QString &encoding = QString());

// A CSV value as what it reads as (see above).
QVariant CsvValue(const QString &text);
