#include "services/glt2/Glt2FamilyStore.h"

#include "core/DateText.h"
#include "core/TableKinds.h"
#include "core/Units.h"
#include "services/CurrentReading.h"
#include "services/StoredNumber.h"
#include "storage/CounterDB.h"
#include "storage/Cursor.h"
#include "storage/glt2/Glt2Tables.h"

#include <QVariantList>

#include <QMap>
#include <QMutex>

#include <cmath>
#include <tuple>

namespace {

// The channel masks of the FIELDINFO rows a meter and kind have, read once
// per connection: storing an archive then costs no look-up per channel.
class TKnownFields {
public:
    std::int64_t Known(TCounterDB &db, qint64 meter, int kind)
    {
        const TKey key{db.Serial(), meter, kind};
        {
            QMutexLocker lock(&FLock);
            if (const auto it = FMasks.find(key); it != FMasks.end())
                return *it;
        }
        std::int64_t mask = 0;
        TSelect q(db, QStringLiteral("SELECT FIELDINFO.FTYPE FROM FIELDINFO WHERE FIELDINFO.CID=%1 AND "
                                     "FIELDINFO.TABLETYPE=%2;").arg(meter).arg(kind));
        for (; !q->Eof(); q->Next())
            mask |= q->Fields(0).AsInt64();
        QMutexLocker lock(&FLock);
        FMasks.insert(key, mask);
        return mask;
    }
    void Add(TCounterDB &db, qint64 meter, int kind, std::int64_t bits)
    {
        QMutexLocker lock(&FLock);
        FMasks[TKey{db.Serial(), meter, kind}] |= bits;
    }

private:
    using TKey = std::tuple<quint64, qint64, int>;
    QMutex FLock;
    QMap<TKey, std::int64_t> FMasks;
};

TKnownFields &KnownFields()
{
    static TKnownFields known;
    return known;
}

// The value of a channel to store: measured values in stored units (the
// decimal divisor of a code is the same for every meter of the family),
// error words and time counters as integers; no value (NULL) when the
// record has no number for it.
QVariant StoredValue(const TFamilyRecord &record, int bit, const TChannelNumbering &numbering,
                     const TCounterData &meter)
{
    const double value = record.value(bit);
    if (numbering.IsInteger(bit) && std::isfinite(value))
        return qint64(value);
    const double stored = numbering.IsInteger(bit) ? value : value / GetCoef(record.razrb[std::size_t(bit)], true, 0);
    return StoredNumber(stored, meter, numbering.name(bit), record.date);
}

void AddFieldDescriptions(std::int64_t missing, int kind, const TChannelNumbering &numbering,
                          const TCounterData &meter, std::span<const std::uint8_t> razrb, TCounterDB &db)
{
    for (int bit = 0; bit < numbering.channels; ++bit) {
        if (!(missing & FieldBit(bit)))
            continue;
        db.UpdateIBQuery(QStringLiteral("INSERT INTO FIELDINFO (CID, FTYPE, NAME, NUM, WIDTH, VISIBLE, TABLETYPE, "
                                        "RAZR) VALUES (%1, %2, '%3', %4, %5, 1, %6, %7);")
                             .arg(meter.ID).arg(FieldBit(bit)).arg(numbering.name(bit)).arg(bit + 1)
                             .arg(kStoredColumnWidth).arg(kind).arg(razrb[std::size_t(bit)]));
        KnownFields().Add(db, meter.ID, kind, FieldBit(bit));
    }
}

} // namespace

bool IsRecordStored(TCounterDB &db, int kind, std::int64_t meter, const QDateTime &date)
{
    TSelect q(db, QStringLiteral("select %1.CID from %1 WHERE %1.CID=? AND %1.DT=?;").arg(Glt2TableName(kind)),
              {qlonglong(meter), date.isValid() ? date : ZeroDateTime()});
    return !q->Eof();
}

bool StoreFamilyRecord(const TFamilyRecord &record, int kind, const TChannelNumbering &numbering,
                       TCounterData &meter, TCounterDB &db)
{
    const QString table = Glt2TableName(kind);
    const QDateTime date = record.date.isValid() ? record.date : ZeroDateTime();
    const std::int64_t list = record.list;
    if (kind == tkReal) {
        // A current record first tells whether it is new: only a new one
        // sets the reading time and the device's identity.
        if (IsRecordStored(db, kind, meter.ID, date))
            return true;
        NoteCurrentReading(record.number, record.address, meter, db);
    }
    if (date == ZeroDateTime())
        return true;

    // One prepared statement per table and set of channels, which inserts
    // the row unless one of that meter and date is there: an archive of one
    // device repeats the same statement for every record, and the duplicate
    // test costs no statement of its own.
    QString columns = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (CID");
    QString selected = QStringLiteral(") SELECT CAST(? AS BIGINT)");
    QVariantList values{qlonglong(meter.ID)};
    for (int bit = 0; bit < numbering.channels; ++bit) {
        if (!(list & FieldBit(bit)))
            continue;
        columns += u',' + numbering.name(bit);
        selected += bit == 0 ? QStringLiteral(",CAST(? AS TIMESTAMP)")
                  : numbering.IsInteger(bit) ? QStringLiteral(",CAST(? AS INTEGER)")
                                             : QStringLiteral(",CAST(? AS DOUBLE PRECISION)");
        values << (bit == 0 ? QVariant(date) : StoredValue(record, bit, numbering, meter));
    }
    const std::int64_t missing = list & ~KnownFields().Known(db, meter.ID, kind) & (FieldBit(numbering.channels) - 1);
    AddFieldDescriptions(missing, kind, numbering, meter, record.razrb, db);
    if (!(list & FieldBit(0)))
        return false;   // no date channel: the reader ends its archive loop
    values << qlonglong(meter.ID) << date;
    db.UpdateIBQueryValues(columns + selected
                               + QStringLiteral(" FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %1.CID=? "
                                                "AND %1.DT=?)").arg(table),
                           values);
    return true;
}
