#pragma once

#include <QDateTime>
#include <QString>

// Meter dates are the meter's own wall-clock dates: what its clock showed,
// from the telegram to the database and back. They never pass through the
// computer's time zone, where a spring change day has no 02:00 and an
// autumn one has two. They are carried as QDateTime in Qt::UTC, used only
// as a zone-free date and time ("floating" wall time), so that comparing and
// counting them is plain calendar arithmetic. Every date a meter date is
// compared with (a resume date, a user's period, now) is made the same way.
QDateTime WallTime(const QDate &date, const QTime &time = QTime(0, 0));
// The same wall time whatever spec dt carries: its date and time fields.
QDateTime WallTime(const QDateTime &dt);
// The computer's clock as wall time, to compare with meter dates.
QDateTime WallTimeNow();

// Local time stamp: "YYYY.MM.DD  HH:MM:SS" when separated is true (log rows,
// the status clock), "YYYYMMDD_HHMMSS" otherwise (file names).
QString NowStamp(bool separated);

// "DD.MM.YYYY", followed by " HH:MM:SS" unless the time is exactly midnight.
// The form of every date literal in SQL text and of packet-dump times.
QString DateToSQL(const QDateTime &dt);

// "DD.MM.YYYY": the day as the grids' labels, the charts' axes and the pages
// write it, whatever the system's locale.
QString DayText(const QDate &day);
// Reads that text (either form) back as wall time; invalid when it is none.
QDateTime DateFromSQL(const QString &text);
