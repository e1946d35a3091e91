#pragma once

#include "storage/CounterParams.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

class TCounterDB;

// The monthly, daily and yearly figures of a GLT-2 V3 meter that the yearly
// report templates read (the data sets "yearData" and "yearDataErrors"),
// computed from its daily and hourly archives. Each month's first and last
// rows and each day's hourly rows are read once per run and kept, so a
// template that asks for all its figures costs a statement per month.
class TGlt2V3YearData {
public:
    // The meter and the run's period; cumulative: the months' figures are
    // their counters at the month's end, not their growth.
    TGlt2V3YearData(TCounterDB &db, qint64 cid, const QDate &from, const QDate &to, bool cumulative);

    // Every variable of "yearData" and of "yearDataErrors".
    static const QStringList &YearNames();
    static const QStringList &ErrorNames();

    // A variable of "yearData" ("v1JanBegin", "ItogYearV2", "kanalName3" …);
    // false, leaving value alone, for a name it has not.
    bool YearValue(const QString &name, QVariant &value);
    // A variable of "yearDataErrors" ("TON", "G1EmptyError" …): the growth of
    // the counter during the month the period starts in.
    bool ErrorValue(const QString &name, QVariant &value);

    // The figure of a quantity (by its code) for a month: the counter at the
    // start of the next month (or at the month's last row) less the one at
    // the month's first row; temperatures and pressures are not subtracted.
    double MonthFigure(int code, int month, bool alwaysSubtract, int year);
    // The figure of a quantity on a day, from the hourly archive.
    double DayFigure(int code, const QDate &day);
    // The growth of a quantity over the twelve months of the period's end year.
    double YearFigure(int code);

    // The values of a stored row the figures read, by quantity.
    static constexpr int kColumns = 71;
    using TValues = std::array<double, kColumns>;

private:
    struct TMonth {
        std::optional<TValues> first, last;
    };
    const TMonth &Month(int year, int month);
    std::optional<TValues> HourlyBefore(const QDate &day);
    const TChannelVisibility &Channels();

    TCounterDB &FDataBase;
    qint64 FCid;
    QDate FFrom, FTo;
    bool FCumulative;
    QHash<int, TMonth> FMonths;                          // by year * 12 + month
    QHash<QDate, std::optional<TValues>> FHourly;        // the newest hourly row before the day's 01:00
    std::optional<TChannelVisibility> FChannels;
};
