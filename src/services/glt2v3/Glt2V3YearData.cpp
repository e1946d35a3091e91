/*
 * Answers the yearly report's named variables for one meter from its GLT2V3DATADAY and
 * GLT2V3DATAHOUR rows. A name is parsed into a quantity code, and Quantities maps that code to its
 * stored column, its divisor and whether it is a counter. MonthFigure, DayFigure or YearFigure
 * then turn cached rows into a figure. Month rows and hourly rows are fetched on first use and
 * kept in FMonths and FHourly for the object's life, and the channel legend is loaded once in the
 * same way.
 */
#include "services/glt2v3/Glt2V3YearData.h"

#include "core/DateText.h"
#include "storage/CounterDB.h"

#include <QStringList>

namespace {

// A quantity of the yearly figures: the column of the stored row it reads,
// the divisor to its unit, and whether it counts up (its figure over a
// period is a difference) or is a level (temperatures, pressures).
struct TQuantity {
    int column;
    double divisor;
    bool counter;
};

// These are the codes of the six channels of each quantity. Entry i is channel i + 1, and its
// column is i for volumes, 6 + i for temperatures and 12 + i for pressures.
constexpr int kVolumeCodes[6] = {2, 3, 4, 5, 24, 31};
constexpr int kTemperatureCodes[6] = {6, 7, 8, 9, 21, 32};
constexpr int kPressureCodes[6] = {33, 34, 35, 36, 37, 38};
constexpr int kTimeCodes[4] = {22, 18, 19, 100};   // working, normal 1, normal 2, idle
// Error codes 101 to 149 cover the 49 columns from 22 on, one code per column in ColumnNames
// order.
constexpr int kFirstErrorCode = 101;

// The columns in the order of TValues: volumes, temperatures, pressures,
// the four time counters, then the error times of codes 101 to 149.
QStringList ColumnNames()
{
    QStringList names;
    const auto numbered = [&names](const char *pattern, int from, int to) {
        for (int n = from; n <= to; ++n)
            names << QString::fromLatin1(pattern).arg(n);
    };
    numbered("V%1", 1, 6);
    numbered("T%1AVG", 1, 6);
    numbered("P%1AVG", 1, 6);
    names << "WORKTIME" << "WORKTIMENORMAL1" << "WORKTIMENORMAL2" << "IDLETIME";
    names << "TIMET12MIN" << "TIMET34MIN" << "TIMET56MIN" << "TIMEM12MAX" << "TIMEM34MAX" << "TIMEQ1NEG" << "TIMEQ2NEG";
    numbered("TIMEG%1G%1MIN", 1, 6);
    numbered("TIMEG%1G%1MAX", 1, 6);
    numbered("TIMET%1ERROR", 1, 6);
    numbered("TIMEP%1ERROR", 1, 6);
    numbered("TIMEG%1ERROR", 1, 6);
    numbered("TIMEG%1REVERS", 1, 6);
    numbered("TIMEG%1EMPTY", 1, 6);
    // That is 18 per-channel volumes and levels, 4 time counters, 7 single error times and 7
    // groups of 6.
    Q_ASSERT(names.size() == TGlt2V3YearData::kColumns);
    return names;
}

const QHash<int, TQuantity> &Quantities()
{
    // Built once, on the first call. Volumes are divided by 1000 and pressures by 100. The time
    // codes map to columns 18 to 21 in kTimeCodes order and are divided by 3600, so a stored 7200
    // reads 2.
    static const QHash<int, TQuantity> quantities = [] {
        QHash<int, TQuantity> q;
        for (int i = 0; i < 6; ++i) {
            q.insert(kVolumeCodes[i], {i, 1000, true});
            q.insert(kTemperatureCodes[i], {6 + i, 1, false});
            q.insert(kPressureCodes[i], {12 + i, 100, false});
        }
        for (int i = 0; i < 4; ++i)
            q.insert(kTimeCodes[i], {18 + i, 3600, true});
        for (int column = 22; column < TGlt2V3YearData::kColumns; ++column)
            q.insert(kFirstErrorCode + column - 22, {column, 1, true});
        return q;
    }();
    return quantities;
}

// The names of "yearDataErrors" and their codes.
const QHash<QString, int> &ErrorCodes()
{
    static const QHash<QString, int> names = [] {
        // The four time counters keep their quantity codes. The per-channel patterns below fill
        // codes 108 to 149, six consecutive codes per pattern, matching the error columns of
        // Quantities.
        QHash<QString, int> n{{"TON", 22},         {"TONNormal1", 18},  {"TONNormal2", 19},
                              {"TWAIT", 100},      {"T1T2Min", 101},    {"T3T4Min", 102},
                              {"T5T6Min", 103},    {"Q1Negative", 106}, {"Q2Negative", 107}};
        const std::pair<const char *, int> perChannel[] = {
            {"G%1G%1Min", 108}, {"G%1G%1Max", 114}, {"T%1Error", 120},       {"P%1Error", 126},
            {"G%1Error", 132},  {"G%1ReversError", 138}, {"G%1EmptyError", 144},
        };
        for (const auto &[pattern, first] : perChannel)
            for (int c = 1; c <= 6; ++c)
                n.insert(QString::fromLatin1(pattern).arg(c), first + c - 1);
        return n;
    }();
    return names;
}

constexpr const char *kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Avg", "Sen", "Okt", "Nov", "Dec"};

// The code of "v1" … "p6" (lower case) or "V1" … "P6" (upper); 0 for none.
int QuantityCode(QStringView q, bool upper)
{
    // Only a letter followed by a digit from 1 to 6 passes; "v7", "v" and "v12" give 0.
    if (q.size() != 2 || q[1] < u'1' || q[1] > u'6')
        return 0;
    const int n = q[1].unicode() - '1';
    // The letter's case must match the mode: in upper mode "v1" gives 0, and in lower mode "V1"
    // does. "T3" in upper mode gives code 8.
    const QChar letter = upper ? q[0].toLower() : q[0];
    if (upper != q[0].isUpper())
        return 0;
    switch (letter.unicode()) {
    case 'v': return kVolumeCodes[n];
    case 't': return kTemperatureCodes[n];
    case 'p': return kPressureCodes[n];
    default: return 0;
    }
}

TGlt2V3YearData::TValues Values(const TCursor &q)
{
    TGlt2V3YearData::TValues values{};
    for (int i = 0; i < TGlt2V3YearData::kColumns; ++i)
        values[std::size_t(i)] = q.Fields(i).AsDouble();   // NULL reads 0
    return values;
}

double Scaled(const std::optional<TGlt2V3YearData::TValues> &row, const TQuantity &quantity)
{
    return row ? (*row)[std::size_t(quantity.column)] / quantity.divisor : 0;
}

} // namespace

const QStringList &TGlt2V3YearData::YearNames()
{
    // Each quantity gets twelve month names, JanNextBegin and the three totals, for example
    // "v1JanBegin" to "v1DecBegin", "v1JanNextBegin" and "ItogMonthV1". The month texts are the
    // same kMonths entries that YearValue matches.
    static const QStringList names = [] {
        QStringList list;
        for (const char letter : {'v', 't', 'p'})
            for (int n = 1; n <= 6; ++n) {
                const QString q = QStringLiteral("%1%2").arg(QLatin1Char(letter)).arg(n);
                for (const char *month : kMonths)
                    list << q + QLatin1String(month) + QStringLiteral("Begin");
                list << q + QStringLiteral("JanNextBegin");
                for (const char *itog : {"ItogMonth", "ItogDay", "ItogYear"})
                    list << QLatin1String(itog) + q.toUpper();
            }
        for (const char *legend : {"kanalVisible", "kanalName", "kanalColor"})
            for (int n = 1; n <= TChannelVisibility::kChannels; ++n)
                list << QLatin1String(legend) + QString::number(n);
        return list;
    }();
    return names;
}

const QStringList &TGlt2V3YearData::ErrorNames()
{
    // The keys come in the hash's order, not a fixed one.
    static const QStringList names = ErrorCodes().keys();
    return names;
}

TGlt2V3YearData::TGlt2V3YearData(TCounterDB &db, qint64 cid, const QDate &from, const QDate &to, bool cumulative)
    : FDataBase(db), FCid(cid), FFrom(from), FTo(to), FCumulative(cumulative)
{
}

const TGlt2V3YearData::TMonth &TGlt2V3YearData::Month(int year, int month)
{
    // Consecutive months get consecutive keys: December of a year is 11 more than its January, and
    // the next January is one more still.
    const int key = year * 12 + month - 1;
    if (const auto it = FMonths.constFind(key); it != FMonths.constEnd())
        return *it;
    // The entry is made before the query, so a month with no rows is also kept and is not asked
    // for again.
    TMonth &m = FMonths[key];
    const QDate start(year, month, 1);
    TSelect q(FDataBase,
              QStringLiteral("SELECT %1 FROM GLT2V3DATADAY WHERE CID=? AND DT>=? AND DT<? ORDER BY DT")
                  .arg(ColumnNames().join(u',')),
              {FCid, WallTime(start), WallTime(start.addMonths(1))});
    // Rows come ordered by DT, so first keeps the month's earliest row and last ends up as its
    // latest.
    for (; !q->Eof(); q->Next()) {
        m.last = Values(*q);
        if (!m.first)
            m.first = m.last;
    }
    return m;
}

double TGlt2V3YearData::MonthFigure(int code, int month, bool alwaysSubtract, int year)
{
    const auto quantity = Quantities().constFind(code);
    if (quantity == Quantities().constEnd() || month < 1 || month > 12)
        return 0;
    const TMonth &next = month == 12 ? Month(year + 1, 1) : Month(year, month + 1);
    const TMonth &own = Month(year, month);
    // The month ends at the next month's first row; the month's own last row stands in only when
    // the next month has no rows.
    const double end = Scaled(next.first ? next.first : own.last, *quantity);
    // Levels are never subtracted. In a cumulative run, counters are given at the month's end
    // unless the caller forces growth. Example: V1 rows of 12000 at the month's start and 15000 at
    // the next month's start give 15 - 12 = 3.
    if ((!alwaysSubtract && FCumulative) || !quantity->counter)
        return end;
    // A month without rows of its own has no known growth: its counter at
    // the next month's start is not what it used.
    return own.first ? end - Scaled(own.first, *quantity) : 0;
}

std::optional<TGlt2V3YearData::TValues> TGlt2V3YearData::HourlyBefore(const QDate &day)
{
    if (const auto it = FHourly.constFind(day); it != FHourly.constEnd())
        return *it;
    TSelect q(FDataBase,
              QStringLiteral("SELECT FIRST 1 %1 FROM GLT2V3DATAHOUR WHERE CID=? AND DT<? ORDER BY DT DESC")
                  .arg(ColumnNames().join(u',')),
              {FCid, WallTime(day, QTime(1, 0))});
    std::optional<TValues> row;
    if (!q->Eof())
        row = Values(*q);
    // An empty result is kept too, so a day with no earlier hourly rows is not queried again.
    FHourly.insert(day, row);
    return row;
}

// The level at the day's first hour; for a volume, its growth over the day.
double TGlt2V3YearData::DayFigure(int code, const QDate &day)
{
    const auto quantity = Quantities().constFind(code);
    // Columns from 18 on, the time and error counters, have no daily figure.
    if (quantity == Quantities().constEnd() || quantity->column >= 18)
        return 0;
    const double start = Scaled(HourlyBefore(day), *quantity);
    if (quantity->column >= 6)
        return start;
    const std::optional<TValues> end = HourlyBefore(day.addDays(1));
    // Without a row before the next day's 01:00, the day's start value is returned instead of a
    // growth.
    return end ? Scaled(end, *quantity) - start : start;
}

double TGlt2V3YearData::YearFigure(int code)
{
    double sum = 0;
    // Months are always subtracted here, whatever FCumulative says, and the year is always FTo's,
    // whatever FFrom's is.
    for (int month = 1; month <= 12; ++month)
        sum += MonthFigure(code, month, true, FTo.year());
    return sum;
}

const TChannelVisibility &TGlt2V3YearData::Channels()
{
    if (!FChannels)
        FChannels = LoadChannelVisibility(FDataBase, FCid);
    return *FChannels;
}

bool TGlt2V3YearData::YearValue(const QString &name, QVariant &value)
{
    for (const auto &[prefix, kind] : {std::pair{"kanalVisible", 0}, {"kanalName", 1}, {"kanalColor", 2}}) {
        // The prefix must be followed by exactly one character, the channel digit.
        if (!name.startsWith(QLatin1String(prefix)) || name.size() != int(qstrlen(prefix)) + 1)
            continue;
        // The digit counts from 1, so "kanalName3" reads entry 2.
        const int n = name.back().unicode() - '1';
        if (n < 0 || n >= TChannelVisibility::kChannels)
            return false;
        const TChannelVisibility &c = Channels();
        value = kind == 0 ? QVariant(c.shown[std::size_t(n)])
              : kind == 1 ? QVariant(c.names[std::size_t(n)].trimmed())
                          : QVariant(qint64(c.colors[std::size_t(n)]));
        return true;
    }
    for (const auto &[prefix, kind] : {std::pair{"ItogMonth", 0}, {"ItogDay", 1}, {"ItogYear", 2}}) {
        if (!name.startsWith(QLatin1String(prefix)))
            continue;
        // The rest of the name must be an upper-case quantity such as "V2". Month and day totals
        // use the month and day the period starts with.
        const int code = QuantityCode(QStringView(name).mid(int(qstrlen(prefix))), true);
        if (code == 0)
            return false;
        value = kind == 0 ? MonthFigure(code, FFrom.month(), false, FFrom.year())
              : kind == 1 ? DayFigure(code, FFrom)
                          : YearFigure(code);
        return true;
    }
    // Any name left is a "Begin" name: two characters of quantity, then the month text, then
    // "Begin".
    if (name.size() < 8 || !name.endsWith(QLatin1String("Begin")))
        return false;
    const int code = QuantityCode(QStringView(name).left(2), false);
    // For "t3MarBegin" this is "Mar", which is read with code 8 as MonthFigure for March of FTo's
    // year.
    const QStringView month = QStringView(name).mid(2, name.size() - 7);
    if (code == 0)
        return false;
    if (month == QLatin1String("JanNext")) {
        // JanNext is January of the year after FTo's.
        value = MonthFigure(code, 1, false, FTo.year() + 1);
        return true;
    }
    for (int m = 1; m <= 12; ++m)
        if (month == QLatin1String(kMonths[m - 1])) {
            value = MonthFigure(code, m, false, FTo.year());
            return true;
        }
    return false;
}

bool TGlt2V3YearData::ErrorValue(const QString &name, QVariant &value)
{
    const auto code = ErrorCodes().constFind(name);
    if (code == ErrorCodes().constEnd())
        return false;
    // Errors always give growth over the month FFrom falls in. Time counters come in hours, and
    // error times in their stored unit.
    value = MonthFigure(*code, FFrom.month(), true, FFrom.year());
    return true;
}
