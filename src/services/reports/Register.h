#pragma once

#include <QDateTime>
#include <QString>

class TCounterDB;
class TReport;
class TRegisterDataSet;

// The register of all meters: the template "reestr.fr3" over the data set
// "reestr".

// The template's path in the templates folder.
QString RegisterTemplate();

// The workbook's path for a run at now: the exports folder +
// "reestr" + YYYYMMDD_HHMMSS + ".xlsx".
QString RegisterFile(const QDateTime &now);

// Builds the workbook; true with FileName the file written, false with
// the reason in error (also logged).
bool BuildRegisterReport(TCounterDB &db, QString &FileName, QString *error = nullptr);

// Loads the template into report with the data set, for the designer.
void LoadRegisterTemplate(TReport &report, TRegisterDataSet &dataSet);
