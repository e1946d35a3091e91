#include "storage/zmv1/Zmv1Info.h"

#include "storage/CounterDB.h"

#include <QVariantList>

namespace {

constexpr const char *kLoadColumns[6] = {"Q_OTOP", "Q_VENT", "Q_GVS", "G_OTOP", "G_VENT", "G_GVS"};

QDate StoredDate(const TField &field) { return field.IsNull() ? QDate() : field.AsDateTime().date(); }

QVariant DateValue(const QDate &date) { return date.isValid() ? QVariant(date.startOfDay(Qt::UTC)) : QVariant(); }

} // namespace

std::optional<TZmv1Info> LoadZmv1Info(TCounterDB &db, qint64 cid)
{
    TSelect q(db,
              QStringLiteral(
                  "SELECT ZMV1INFO.POTREBITEL_NAME, ZMV1INFO.POTREBITEL_ADRESS, ZMV1INFO.TEMP_GRAPH, "
                  "ZMV1INFO.UUTE_CODE, ZMV1INFO.TSO_DOGOVOR, ZMV1INFO.UUTE_DATE, ZMV1INFO.TSO_DATE, "
                  "ZMV1INFO.Q_OTOP, ZMV1INFO.Q_VENT, ZMV1INFO.Q_GVS, ZMV1INFO.G_OTOP, ZMV1INFO.G_VENT, ZMV1INFO.G_GVS, "
                  "ZMV1INFO.OBSORG_NAME_ID, ZMV1INFO.TSO_NAME_ID, ZMV1INFO.ISTOCHNIK_TS_ID, ZMV1INFO.REPORT_ID, "
                  "t1.NAME, t3.NAME, t2.NAME, t4.NAME FROM ZMV1INFO "
                  "LEFT JOIN OBSLORG t1 ON ZMV1INFO.OBSORG_NAME_ID = t1.ID "
                  "LEFT JOIN ISTOCHNIK t2 ON ZMV1INFO.ISTOCHNIK_TS_ID = t2.ID "
                  "LEFT JOIN TEPLOORG t3 ON ZMV1INFO.TSO_NAME_ID = t3.ID "
                  "LEFT JOIN REPORTS t4 ON ZMV1INFO.REPORT_ID = t4.ID WHERE ZMV1INFO.CID=?;"),
              {cid});
    if (q->Eof())
        return std::nullopt;
    TZmv1Info card;
    card.Consumer = q->Fields(0).AsTrimmed();
    card.Address = q->Fields(1).AsTrimmed();
    card.TempGraph = q->Fields(2).AsTrimmed();
    card.UuteCode = q->Fields(3).AsTrimmed();
    card.TsoContract = q->Fields(4).AsTrimmed();
    card.UuteDate = StoredDate(q->Fields(5));
    card.TsoDate = StoredDate(q->Fields(6));
    for (int i = 0; i < 6; ++i)
        card.Loads[std::size_t(i)] = q->Fields(7 + i).AsDouble();
    card.ObslOrg = q->Fields(13).AsInt64();
    card.TeploOrg = q->Fields(14).AsInt64();
    card.Istochnik = q->Fields(15).AsInt64();
    card.Report = q->Fields(16).AsInt64();
    card.ObslOrgName = q->Fields(17).AsTrimmed();
    card.TeploOrgName = q->Fields(18).AsTrimmed();
    card.IstochnikName = q->Fields(19).AsTrimmed();
    card.ReportName = q->Fields(20).AsTrimmed();
    return card;
}

void SaveZmv1Info(TCounterDB &db, qint64 cid, const TZmv1Info &card)
{
    QString sets = QStringLiteral(
        "ZMV1INFO.POTREBITEL_NAME=?, ZMV1INFO.POTREBITEL_ADRESS=?, ZMV1INFO.TEMP_GRAPH=?, ZMV1INFO.UUTE_CODE=?, "
        "ZMV1INFO.UUTE_DATE=?, ZMV1INFO.TSO_DOGOVOR=?, ZMV1INFO.TSO_DATE=?, ZMV1INFO.OBSORG_NAME_ID=?, "
        "ZMV1INFO.TSO_NAME_ID=?, ZMV1INFO.ISTOCHNIK_TS_ID=?, ZMV1INFO.REPORT_ID=?");
    QVariantList values{card.Consumer, card.Address, card.TempGraph, card.UuteCode, DateValue(card.UuteDate),
                        card.TsoContract, DateValue(card.TsoDate), card.ObslOrg, card.TeploOrg, card.Istochnik,
                        card.Report};
    for (int i = 0; i < 6; ++i) {
        sets += QStringLiteral(", ZMV1INFO.%1=?").arg(QLatin1String(kLoadColumns[i]));
        values << card.Loads[std::size_t(i)];
    }
    values << cid;
    db.UpdateIBQueryValues(QStringLiteral("UPDATE ZMV1INFO SET %1 WHERE ZMV1INFO.CID=?;").arg(sets), values);
}
