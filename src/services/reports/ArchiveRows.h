#pragma once

#include "services/reports/ReportState.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class TCounterDB;

// The stored rows the report data sets read, fetched in one go so that no
// cursor (and with it the database's lock) stays open while the engine
// prints. A column the meter did not give reads NaN.

// One archive row by channel slot (a GLT-2 row's masses are its volumes),
// with the codes of the error times it counted ("H5 H83 "; empty for none
// and for GLT-2 rows, which have no such columns).
struct TStepRow {
    QDateTime DT;
    TSlotValues Values;
    QString Errors;
};

// The daily or hourly archive rows of a meter from from to to, both
// included, oldest first.
std::vector<TStepRow> LoadStepRows(TCounterDB &db, const TCounterData &meter, bool hourly, const QDateTime &from,
                                   const QDateTime &to);

// The meter's newest current reading: energies, volumes, masses and times
// by slot (a GLT-2's TRUN and TRUN1 in the slots of TRUN1 and TRUN2).
std::optional<TStepRow> LoadNewestReading(TCounterDB &db, const TCounterData &meter);

// The error times of one day: H4, H5, HQ1MAX … HQ4MAX, HQ1MIN … HQ4MIN,
// H6, H7.
inline constexpr int kErrorSlots = 12;
struct TErrorRow {
    QDateTime DT;
    std::array<double, kErrorSlots> Values;
};
// The daily error rows of a meter from from to to, oldest first.
std::vector<TErrorRow> LoadErrorRows(TCounterDB &db, const TCounterData &meter, const QDateTime &from,
                                     const QDateTime &to);
// The names of the error slots in the templates, and the GLT-2 columns
// (their descriptions give the divisors).
const std::array<const char *, kErrorSlots> &ErrorSlotNames();
const std::array<const char *, kErrorSlots> &ErrorSlotColumns();

// The dates of the first and the last row of an archive table in [from, to];
// none when there is no row.
std::optional<std::pair<QDateTime, QDateTime>> ArchiveSpan(TCounterDB &db, const QString &table, qint64 cid,
                                                           const QDateTime &from, const QDateTime &to);

// Whether the meter describes a T5 channel (its outdoor temperature).
bool HasT5Field(TCounterDB &db, qint64 cid);

// The channel scale of a meter's reports: for a GLT-2 V3 meter fixed units
// by its configuration (none without one); for the others by the
// descriptions of its current values.
TChannelScale LoadDivisors(TCounterDB &db, const TCounterData &meter, const TGLT3Config *config);
// The scale of the error slots, by the descriptions of the daily errors.
TChannelScale LoadErrorDivisors(TCounterDB &db, qint64 cid);
