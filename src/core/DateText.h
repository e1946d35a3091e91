#pragma once

#include <QDateTime>
#include <QString>

// Local time stamp: "YYYY.MM.DD  HH:MM:SS" when separated is true (log rows,
// the status clock), "YYYYMMDD_HHMMSS" otherwise (file names).
QString NowStamp(bool separated);

// "DD.MM.YYYY", followed by " HH:MM:SS" unless the time is exactly midnight.
// The form of every date literal in SQL text and of packet-dump times.
QString DateToSQL(const QDateTime &dt);

// "DD.MM.YYYY": the day as the grids' labels, the charts' axes and the pages
// write it, whatever the system's locale.
QString DayText(const QDate &day);
