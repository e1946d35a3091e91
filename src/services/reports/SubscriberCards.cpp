#include "services/reports/SubscriberCards.h"

#include "storage/CounterDB.h"

namespace {

const QString kForm2Columns = QStringLiteral("ABONENT_NAME, ABONENT_ADRESS, ABONENT_PHONE, RASHOD_DOGOVOR, "
                                             "RASHOD_MIN, RASHOD_MAX, ONE_CANAL_NAME, TWO_CANAL_NAME");

bool HasForm2Card(TCounterDB &db, qint64 cid)
{
    TSelect q(db, QStringLiteral("SELECT CID FROM REPORTSFORM2 WHERE CID=?;"), {cid});
    return !q->Eof();
}

} // namespace

std::optional<TForm2Card> LoadForm2Card(TCounterDB &db, qint64 cid)
{
    TSelect q(db, QStringLiteral("SELECT %1, REPORTTYPE FROM REPORTSFORM2 WHERE CID=?;").arg(kForm2Columns), {cid});
    if (q->Eof())
        return std::nullopt;
    TForm2Card card;
    for (int i = 0; i < int(card.Fields.size()); ++i)
        card.Fields[i] = q->Fields(i).AsTrimmed();
    card.ReportId = q->Fields(int(card.Fields.size())).AsInt64();
    return card;
}

void SaveForm2Card(TCounterDB &db, qint64 cid, const TForm2Card &card)
{
    QVariantList values;
    for (const QString &text : card.Fields)
        values << text;
    values << card.ReportId << cid;
    if (HasForm2Card(db, cid))
        db.UpdateIBQueryValues(QStringLiteral("UPDATE REPORTSFORM2 SET ABONENT_NAME=?, ABONENT_ADRESS=?, "
                                              "ABONENT_PHONE=?, RASHOD_DOGOVOR=?, RASHOD_MIN=?, RASHOD_MAX=?, "
                                              "ONE_CANAL_NAME=?, TWO_CANAL_NAME=?, REPORTTYPE=? WHERE CID=?;"),
                               values);
    else
        db.UpdateIBQueryValues(QStringLiteral("INSERT INTO REPORTSFORM2 (%1, REPORTTYPE, CID) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);")
                                   .arg(kForm2Columns),
                               values);
}

std::optional<TZmv1Card> LoadZmv1Card(TCounterDB &db, qint64 cid)
{
    TSelect q(db, QStringLiteral(
                      "SELECT z.POTREBITEL_NAME, z.POTREBITEL_ADRESS, o.NAME, z.TEMP_GRAPH, z.Q_OTOP, z.Q_VENT, "
                      "z.Q_GVS, z.G_OTOP, z.G_VENT, z.G_GVS, z.UUTE_CODE, z.UUTE_DATE, t.NAME, z.TSO_DOGOVOR, "
                      "z.TSO_DATE, i.NAME, z.REPORT_ID FROM ZMV1INFO z "
                      "LEFT JOIN OBSLORG o ON o.ID=z.OBSORG_NAME_ID LEFT JOIN TEPLOORG t ON t.ID=z.TSO_NAME_ID "
                      "LEFT JOIN ISTOCHNIK i ON i.ID=z.ISTOCHNIK_TS_ID WHERE z.CID=?;"),
              {cid});
    if (q->Eof())
        return std::nullopt;
    // Card entry of each column; entry 3 (the connection scheme) has none.
    static constexpr int entry[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    TZmv1Card card;
    for (int column = 0; column < int(std::size(entry)); ++column) {
        const int e = entry[column];
        QString text = q->Fields(column).AsString();
        if (e != 12 && e != 15)   // the dates stay as they are
            text = text.trimmed();
        if (e >= 5 && e <= 10)    // rates with a decimal point
            text.replace(u',', u'.');
        card.Fields[e] = text;
    }
    card.ReportId = q->Fields(int(std::size(entry))).AsInt64();
    return card;
}

QList<TReportRow> LoadReportRows(TCounterDB &db, int family)
{
    QList<TReportRow> rows;
    TSelect q(db, QStringLiteral("SELECT ID, NAME, PATH FROM REPORTS WHERE REPORTTYPE=? ORDER BY ID;"), {family});
    for (; !q->Eof(); q->Next())
        rows.append({q->Fields(0).AsInt64(), q->Fields(1).AsTrimmed(), q->Fields(2).AsTrimmed()});
    return rows;
}

void AddReportRow(TCounterDB &db, const QString &name, const QString &path, int family)
{
    {
        TSelect q(db, QStringLiteral("SELECT ID FROM REPORTS WHERE PATH=?;"), {path});
        if (!q->Eof())
            return;
    }
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO REPORTS (NAME, PATH, REPORTTYPE) VALUES (?, ?, ?);"),
                           {name, path, family});
}

void DeleteReportRow(TCounterDB &db, qint64 id)
{
    db.UpdateIBQueryValues(QStringLiteral("DELETE FROM REPORTS WHERE ID=?;"), {id});
}
