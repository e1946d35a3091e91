#pragma once

#include "core/CounterData.h"
#include "core/MeterKinds.h"

#include <QDateTime>
#include <QString>

#include <optional>

class TCounterDB;

// The date from which a reading asks the device for archive records: the
// newest stored date, or the older end of the oldest gap of two days or
// more among the newest DayLimit + 1 rows of the family's archive tables.
// The hourly archive decides when it has rows, else the daily one; a null
// date-time when there is neither.
QDateTime GetLastDate(TCounterDB &db, qint64 meterId, TDataFamily family = TDataFamily::Glt2);

// The automatic reading schedule of a meter in words ("Ежедневно в 08:00",
// "Каждые 15 минут", "4 числа в 07:05", "Отсутствует").
QString GetIntervalText(TCounterDB &db, qint64 meterId);

// NAME and PATH of a report template; empty when there is no such row.
QString GetReportName(TCounterDB &db, qint64 reportId);
QString GetReportPath(TCounterDB &db, qint64 reportId);

// A meter of the kinds the report page offers (GLT-2 and ZMV-1) by id or
// factory number.
std::optional<TCounterData> GetCounterById(TCounterDB &db, qint64 id);
std::optional<TCounterData> GetCounterByNumber(TCounterDB &db, const QString &number);
