#include "services/FieldsInfo.h"

#include "core/ComputedColumns.h"
#include "core/TableKinds.h"
#include "storage/CounterDB.h"

#include <bit>

namespace {

int ChannelBit(std::int64_t mask) { return mask > 0 ? std::countr_zero(std::uint64_t(mask)) : -1; }

} // namespace

void LoadStoredFieldsInfo(TCounterDB &db, std::int64_t cid, int kind, TFieldInfoCollection &fields,
                          const TChannelNumbering &numbering)
{
    if (fields.Count() > 0)
        return;
    TSelect q(db, QStringLiteral("SELECT FIELDINFO.FTYPE, FIELDINFO.NAME, FIELDINFO.NUM, FIELDINFO.WIDTH, "
                                 "FIELDINFO.VISIBLE, FIELDINFO.RAZR FROM FIELDINFO WHERE FIELDINFO.CID=%1 and "
                                 "FIELDINFO.TABLETYPE=%2 ORDER BY FIELDINFO.NUM;").arg(cid).arg(kind));
    for (; !q->Eof(); q->Next()) {
        TFieldInfo &f = fields.Add();
        f.fType = numbering.glt2Mask(q->Fields(0).AsInt64());
        f.FName = q->Fields(1).AsTrimmed();
        f.FNum = std::uint8_t(q->Fields(2).AsInteger());
        f.FWidth = q->Fields(3).AsInteger();
        f.FVisible = std::uint8_t(q->Fields(4).AsInteger());
        f.FRazr = std::uint8_t(q->Fields(5).AsInteger());
    }
}

namespace {

// Width and visibility of a computed column, creating its row when missing.
void LoadComputedLook(TCounterDB &db, std::int64_t cid, int kind, TFieldInfo &f)
{
    f.FWidth = kComputedColumnWidth;
    f.FVisible = 1;
    {
        TSelect q(db, QStringLiteral("SELECT AUTOFIELDINFO.WIDTH, AUTOFIELDINFO.VISIBLE FROM AUTOFIELDINFO WHERE "
                                     "AUTOFIELDINFO.CID=%1 and AUTOFIELDINFO.TABLETYPE=%2 and "
                                     "AUTOFIELDINFO.FIELDTYPE=%3;").arg(cid).arg(kind).arg(f.FAutoType));
        if (!q->Eof()) {
            f.FWidth = q->Fields(0).AsInteger();
            f.FVisible = std::uint8_t(q->Fields(1).AsInteger());
            return;
        }
    }
    db.UpdateIBQuery(QStringLiteral("INSERT INTO AUTOFIELDINFO (CID, TABLETYPE, FIELDTYPE, WIDTH, VISIBLE) VALUES "
                                    "(%1, %2, %3, %4, 1);")
                         .arg(cid).arg(kind).arg(f.FAutoType).arg(kComputedColumnWidth));
}

void InsertComputedFields(TCounterDB &db, std::int64_t cid, int kind, TFieldInfoCollection &fields)
{
    for (int i = 0; i < fields.Count(); ++i) {
        const TFieldInfo source = fields.Items(i);
        for (const TComputedColumn &column : ComputedColumnsAfter(ChannelBit(source.fType), source.FRazr)) {
            TFieldInfo &f = fields.Insert(++i);
            f.fType = 2;
            f.FName = column.Caption;
            f.FRazr = source.FRazr;
            f.FAutoType = column.Kind;
            LoadComputedLook(db, cid, kind, f);
        }
    }
}

QString Where(std::int64_t cid, int kind, const TFieldInfo &field)
{
    return field.FAutoType
        ? QStringLiteral(" WHERE AUTOFIELDINFO.CID=%1 and AUTOFIELDINFO.TABLETYPE=%2 and AUTOFIELDINFO.FIELDTYPE=%3;")
              .arg(cid).arg(kind).arg(field.FAutoType)
        : QStringLiteral(" WHERE FIELDINFO.CID=%1 and FIELDINFO.TABLETYPE=%2 and FIELDINFO.NUM=%3;")
              .arg(cid).arg(kind).arg(field.FNum);
}

QString Table(const TFieldInfo &field)
{
    return field.FAutoType ? QStringLiteral("AUTOFIELDINFO") : QStringLiteral("FIELDINFO");
}

} // namespace

void LoadFieldsInfo(TCounterDB &db, std::int64_t cid, int kind, TFieldInfoCollection &fields,
                    const TChannelNumbering &numbering)
{
    if (fields.Count() > 0)
        return;
    LoadStoredFieldsInfo(db, cid, kind, fields, numbering);
    if (kind == tkDays || kind == tkHours)
        InsertComputedFields(db, cid, kind, fields);
}

void SaveFieldWidth(TCounterDB &db, std::int64_t cid, int kind, const TFieldInfo &field)
{
    const QString t = Table(field);
    db.UpdateIBQuery(QStringLiteral("UPDATE %1 SET %1.WIDTH=%2").arg(t).arg(field.FWidth) + Where(cid, kind, field));
}

void SaveFieldVisible(TCounterDB &db, std::int64_t cid, int kind, const TFieldInfo &field)
{
    const QString t = Table(field);
    db.UpdateIBQuery(QStringLiteral("UPDATE %1 SET %1.VISIBLE=%2").arg(t).arg(field.FVisible) + Where(cid, kind, field));
}
