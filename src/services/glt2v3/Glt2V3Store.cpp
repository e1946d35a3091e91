/*
 * Writes GLT-2 V3 readings into the database and keeps the device's configuration. TRow gathers
 * column names, CAST placeholders and bound values for one meter and date, scaling record fields
 * through member-pointer tables and passing each number through StoredNumber. The store functions
 * insert that row as a SELECT from RDB$DATABASE, the archive one under a NOT EXISTS test.
 * Glt3ConfigOf turns a raw block into a TGLT3Config, and SaveGlt2V3Config stores it and the device
 * number.
 */
#include "services/glt2v3/Glt2V3Store.h"

#include "core/NumberText.h"
#include "core/TableKinds.h"
#include "services/StoredNumber.h"
#include "storage/BigData.h"
#include "storage/CounterDB.h"
#include "storage/glt2v3/Glt2V3Tables.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace {

// The columns and bound values of one row of a meter and date. Every value
// is cast in the statement, so the row can be inserted from a select.
class TRow {
public:
    // CID and DT are always the first two columns; extra parameters of a statement go after all
    // row values.
    TRow(const TCounterData &meter, const QDateTime &date) : FMeter(meter), FDate(date)
    {
        Integer(QStringLiteral("CID"), meter.ID);
        Add(QStringLiteral("DT"), "TIMESTAMP", date);
    }
    void Integer(const QString &column, qint64 value) { Add(column, "BIGINT", value); }
    void Number(const QString &column, double value)
    {
        // The value is first cut to 15 significant digits, then given to StoredNumber with the
        // meter, column and date.
        Add(column, "DOUBLE PRECISION", StoredNumber(Glt2V3Number(value), FMeter, column, FDate));
    }

    // columns[i] takes record.*fields[i] divided by divisor; both arrays share N, so lists of
    // unequal length do not compile. A volume of 12345 with divisor 100 is stored as 123.45.
    template <typename TRecord, typename TField, std::size_t N>
    void Numbers(const std::array<const char *, N> &columns, const TRecord &record,
                 const std::array<TField TRecord::*, N> &fields, double divisor = 1)
    {
        for (std::size_t i = 0; i < N; ++i)
            Number(QLatin1String(columns[i]), double(record.*fields[i]) / divisor);
    }
    // Times[i] goes to the column kGlt2V3TimeNames[i].
    void Times(const TGlt2V3Times &times)
    {
        for (std::size_t i = 0; i < times.size(); ++i)
            Integer(QLatin1String(kGlt2V3TimeNames[i]), times[i]);
    }

    QString Columns() const { return FColumns.join(u','); }
    QString Casts() const { return FCasts.join(u','); }
    const QVariantList &Values() const { return FValues; }

private:
    // The three lists grow together, so the i-th placeholder binds the i-th value into the i-th
    // column.
    void Add(const QString &column, const char *type, const QVariant &value)
    {
        FColumns << column;
        FCasts << QStringLiteral("CAST(? AS %1)").arg(QLatin1String(type));
        FValues << value;
    }

    const TCounterData &FMeter;
    const QDateTime FDate;
    QStringList FColumns;
    QStringList FCasts;
    QVariantList FValues;
};

// Each name pairs by position with the matching member-pointer table (kCurFlows and the others).
constexpr const char *kCurFlowNames[] = {"V1FLOW", "M1FLOW", "V2FLOW", "M2FLOW", "V3FLOW", "M3FLOW",
                                         "V4FLOW", "M4FLOW", "V5FLOW", "M5FLOW", "V6FLOW", "M6FLOW"};
constexpr const char *kCurTemperatureAndPressureNames[] = {"T1", "T2", "T3", "T4", "T5", "T6", "T7",
                                                           "P1", "P2", "P3", "P4", "P5", "P6", "P7"};
constexpr const char *kLoopTemperatureNames[] = {"T1AVG", "T2AVG", "T3AVG", "T4AVG", "T5AVG", "T6AVG", "T7AVG"};
constexpr const char *kLoopPressureNames[] = {"P1AVG", "P2AVG", "P3AVG", "P4AVG", "P5AVG", "P6AVG", "P7AVG"};
constexpr const char *kLoopTimeNames[] = {"WORKTIME", "WORKTIMENORMAL1", "WORKTIMENORMAL2",
                                          "IDLETIME", "ERRORGTPHOUR", "ERRORGTPDAY"};

} // namespace

// Rounds through text to 15 significant digits: 0.1 + 0.2, held as 0.30000000000000004, becomes
// 0.3. NaN and infinities are returned unchanged.
double Glt2V3Number(double value)
{
    if (!std::isfinite(value))
        return value;
    return QString::number(value, 'g', 15).toDouble();
}

bool StoreGlt2V3Current(const TGLT2V3xx &record, const TCounterData &meter, TCounterDB &db)
{
    // A record without a valid date stores nothing and gives false.
    const QDateTime date = CurrentDate(record.First);
    if (!date.isValid())
        return false;
    TRow row(meter, date);
    row.Numbers(kGlt2V3EnergyNames, record.First, kCurEnergies);
    row.Numbers(kGlt2V3VolumeNames, record.First, kCurVolumes, 100);
    row.Numbers(std::to_array(kCurFlowNames), record.First, kCurFlows, 10);
    // Temperatures and pressures come in one list of 14, unscaled here, whereas archive pressures
    // are divided by 10.
    row.Numbers(std::to_array(kCurTemperatureAndPressureNames), record.Second, kCurTemperaturesAndPressures);
    row.Times(record.Second.Times);
    // No existence test here: each call inserts a row.
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM RDB$DATABASE;")
                               .arg(Glt2V3TableName(tkReal), row.Columns(), row.Casts()),
                           row.Values());
    return true;
}

bool StoreGlt2V3Archive(const TGLT2V3xxLoop &record, int kind, const TCounterData &meter, TCounterDB &db)
{
    if (record.Second.DT == 0)
        return false;   // an empty slot: the archive holds nothing older
    // Any kind other than tkDays goes to the hourly table.
    const QString table = Glt2V3TableName(kind == tkDays ? tkDays : tkHours);
    const QDateTime date = ArchiveDate(record.Second.DT);
    TRow row(meter, date);
    row.Numbers(kGlt2V3EnergyNames, record.Second, kLoopEnergies);
    row.Numbers(kGlt2V3VolumeNames, record.Second, kLoopVolumes, 100);
    row.Numbers(std::to_array(kLoopTemperatureNames), record.First, kLoopTemperatures);
    row.Numbers(std::to_array(kLoopPressureNames), record.First, kLoopPressures, 10);
    row.Times(record.First.Times);
    row.Integer(QStringLiteral("ERRORSHOUR"), record.First.ErrorsHour);
    row.Integer(QStringLiteral("ERRORSDAY"), record.First.ErrorsDay);
    row.Integer(QStringLiteral("ERRORSDELTAT"), record.First.ErrorsDeltaT);
    row.Integer(QStringLiteral("ERRORSDETTAT"), record.First.ErrorsDettaT);
    // kLoopTimes and kLoopTimeNames pair by index, with kLoopTimes setting the count.
    for (std::size_t i = 0; i < kLoopTimes.size(); ++i)
        row.Integer(QLatin1String(kLoopTimeNames[i]), record.Second.*kLoopTimes[i]);
    // The duplicate test and the insert in one prepared statement: an
    // archive repeats it for every entry.
    QVariantList values = row.Values();
    // The two parameters of the NOT EXISTS subquery come after the row values, as its placeholders
    // follow the select list in the statement.
    values << qlonglong(meter.ID) << date;
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM RDB$DATABASE WHERE NOT EXISTS "
                                          "(SELECT 1 FROM %1 WHERE %1.CID=? AND %1.DT=?);")
                               .arg(table, row.Columns(), row.Casts()),
                           values);
    return true;
}

std::optional<TGLT3Config> Glt3ConfigOf(const QByteArray &block)
{
    // A block shorter than kSize, or made only of zero bytes, gives no configuration.
    if (block.size() < TGLT3Config::kSize || block.count('\0') == block.size())
        return std::nullopt;
    TGLT3Config config;
    // Only the first kSize bytes are copied; any longer tail is ignored.
    std::copy_n(block.constData(), TGLT3Config::kSize, reinterpret_cast<char *>(config.Raw.data()));
    return config;
}

bool SaveGlt2V3Config(const TGLT3Config &config, TCounterData &meter, TCounterDB &db)
{
    const QByteArray block(reinterpret_cast<const char *>(config.Raw.data()), TGLT3Config::kSize);
    // The number is updated only when the block was stored.
    if (!StoreConfigBlock(db, meter, TReaderKind::Glt2V3, block))
        return false;
    // The meter in memory takes the padded device number before the COUNTER row is updated.
    meter.number = PadNumber10(config.DeviceNumber());
    db.UpdateIBQueryValues(QStringLiteral("UPDATE COUNTER SET COUNTER.NUMBER=? WHERE COUNTER.ID=?"),
                           {meter.number, qlonglong(meter.ID)});
    return true;
}
