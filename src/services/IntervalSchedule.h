#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class TCounterDB;

// Automatic reading schedules (table INTERVALS, one row per meter at most):
// PERIOD 0 every day at PERIOD_H:PERIOD_M, 1 every PERIOD_M minutes, 2 to 32
// every month on day PERIOD - 1 at PERIOD_H:PERIOD_M.

// One minute of the main window's clock.
struct TTick {
    int day = 0;      // of month
    int hour = 0;
    int minute = 0;
};

// The stored schedule of one meter; exists is false when it has none.
struct TInterval {
    bool exists = false;
    int period = 0;
    int hour = 8;
    int minute = 0;
};

// Whole minutes from 01.01.2017 00:00 to now: the count the minute periods
// divide.
qint64 MinutesSince2017(const QDateTime &now);

// Meters whose daily or monthly schedule falls on the tick, in row order.
QList<qint64> CountersDueAt(TCounterDB &db, const TTick &tick);
// Meters read every PERIOD_M minutes whose period divides minutes; a period
// of 0 never falls due.
QList<qint64> CountersDueEvery(TCounterDB &db, qint64 minutes);

TInterval LoadInterval(TCounterDB &db, qint64 counterId);
// Replaces the schedule of each meter: the old row goes; with enabled a new
// one is stored. hour and minute are the texts of the dialog's boxes: one
// that is not a number stores no schedule for the meter and logs why.
void SaveIntervals(TCounterDB &db, const QList<qint64> &counterIds, bool enabled, int period, const QString &hour,
                   const QString &minute);
