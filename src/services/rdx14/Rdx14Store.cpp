/*
 * Stores RDX-14 readings and settings. StoreRdx14Record maps the kind to its table and skips a
 * record without a date or one already stored for that meter and date. It then notes current
 * readings, makes sure each channel in the record's list has a FIELDINFO row, and inserts one row
 * whose columns are only the channels present in list. Settings pass through the shared
 * config-block store in their encoded form.
 */
#include "services/rdx14/Rdx14Store.h"

#include "core/DateText.h"
#include "core/TableKinds.h"
#include "services/CurrentReading.h"
#include "storage/BigData.h"
#include "storage/CounterDB.h"
#include "storage/Cursor.h"
#include "storage/glt2/Glt2Tables.h"

#include <QVariantList>

#include <optional>

namespace {

// Only the day and hour kinds keep their own table. Every other kind, including unknown ones, is
// stored as current.
int StoredKind(int kind) { return kind == tkDays || kind == tkHours ? kind : tkReal; }

bool Stored(TCounterDB &db, const QString &table, const TCounterData &meter, const QDateTime &date)
{
    TSelect q(db, QStringLiteral("select %1.CID from %1 WHERE %1.CID=? AND %1.DT=?;").arg(table),
              {qlonglong(meter.ID), date});
    return !q->Eof();
}

// The masks of the meter's FIELDINFO rows of a kind; none: no row at all
// (the date's row has mask 0).
std::optional<std::int64_t> DescribedMasks(TCounterDB &db, const TCounterData &meter, int kind)
{
    std::optional<std::int64_t> masks;
    TSelect q(db, QStringLiteral("SELECT FIELDINFO.FTYPE FROM FIELDINFO WHERE FIELDINFO.CID=? AND FIELDINFO.TABLETYPE=?;"),
              {qlonglong(meter.ID), kind});
    for (; !q->Eof(); q->Next())
        masks = masks.value_or(0) | q->Fields(0).AsInt64();
    return masks;
}

// Each channel is described once, when it first comes: a circuit switched
// on later still gets its column.
void AddFieldDescriptions(std::int64_t list, int kind, const TCounterData &meter, const TRdx14Codes &codes,
                          TCounterDB &db)
{
    const std::optional<std::int64_t> described = DescribedMasks(db, meter, kind);
    for (int entry = 0; entry < kRdx14Channels; ++entry) {
        const std::int64_t mask = Rdx14ChannelMask(entry);
        // Entry 0, the date's description, is added only when the meter has no row of this kind at
        // all. Any other entry needs its bit set in list and not yet set among the described
        // masks, so a repeated record adds nothing.
        const bool wanted = entry == 0 ? !described : (list & mask) && !(described.value_or(0) & mask);
        if (!wanted)
            continue;
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO FIELDINFO (CID, FTYPE, NAME, NUM, WIDTH, VISIBLE, TABLETYPE, "
                                              "RAZR) VALUES (?, ?, ?, ?, ?, 1, ?, ?);"),
                               {qlonglong(meter.ID), qlonglong(mask), QString::fromLatin1(kRdx14ChannelNames[entry]),
                                entry + 1, kStoredColumnWidth, kind, int(codes[std::size_t(entry)])});
    }
}

} // namespace

bool StoreRdx14Record(const TRDX14Rec &record, int kind, TCounterData &meter, std::int64_t list,
                      const TRdx14Codes &codes, TCounterDB &db)
{
    kind = StoredKind(kind);
    if (!record.DandT.isValid())
        return false;
    const QString table = Glt2TableName(kind);
    // A duplicate counts as success, so reading the same record again does not end an archive loop
    // the way a missing date does.
    if (Stored(db, table, meter, record.DandT))
        return true;
    if (kind == tkReal)
        NoteCurrentReading(record.Number, record.Address, meter, db);
    // Descriptions are written before the data row, so a new channel's column is described by the
    // time its first value is stored.
    AddFieldDescriptions(list, kind, meter, codes, db);
    QString columns = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (CID,DT");
    QString marks = QStringLiteral(") VALUES (?,?");
    QVariantList values{qlonglong(meter.ID), record.DandT};
    // Entry 0 is the date, which is already bound through DT, so the loop starts at 1.
    for (int entry = 1; entry < kRdx14Channels; ++entry) {
        if (!(list & Rdx14ChannelMask(entry)))
            continue;
        columns += u',' + QString::fromLatin1(kRdx14ChannelNames[entry]);
        marks += QStringLiteral(",?");
        values << Rdx14ChannelValue(record, entry);
    }
    // Values are bound in the same order as the column names and placeholders, which are built
    // together in the loop.
    db.UpdateIBQueryValues(columns + marks + u')', values);
    return true;
}

void StoreRdx14Settings(const TRDX14ConfigData &config, const TCounterData &meter, TCounterDB &db)
{
    StoreConfigBlock(db, meter, TReaderKind::Rdx14, EncodeRdx14Config(config));
}

bool LoadRdx14Settings(TCounterDB &db, const TCounterData &meter, TRDX14ConfigData &config)
{
    return DecodeRdx14Config(LoadConfigBlock(db, meter, TReaderKind::Rdx14), config);
}
