#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

class TCounterDB;

// The subscriber cards whose texts head a meter's reports, and the rows of
// the report templates (REPORTS). Texts reach the database only as bound
// values, so a name like O'Brien is stored as typed.

// A GLT-2 subscriber card, a row of REPORTSFORM2: ABONENT_NAME,
// ABONENT_ADRESS, ABONENT_PHONE, RASHOD_DOGOVOR, RASHOD_MIN, RASHOD_MAX,
// ONE_CANAL_NAME, TWO_CANAL_NAME and the template chosen (REPORTTYPE).
struct TForm2Card {
    std::array<QString, 8> Fields;
    qint64 ReportId = 0;
};
// The meter's card, its texts trimmed; none without a row.
std::optional<TForm2Card> LoadForm2Card(TCounterDB &db, qint64 cid);
// Stores the texts as typed: updates the meter's row, or inserts one.
void SaveForm2Card(TCounterDB &db, qint64 cid, const TForm2Card &card);

// A ZMV-1 subscriber card (ZMV1INFO with the names of its reference
// rows), as the header reads it: POTREBITEL_NAME, POTREBITEL_ADRESS,
// OBSORG_NAME, (the connection scheme, never filled), TEMP_GRAPH, Q_OTOP,
// Q_VENT, Q_GVS, G_OTOP, G_VENT, G_GVS, UUTE_CODE, UUTE_DATE, TSO_NAME,
// TSO_DOGOVOR, TSO_DATE, ISTOCHNIK_TS; and its template (REPORT_ID).
struct TZmv1Card {
    std::array<QString, 18> Fields;
    qint64 ReportId = 0;
};
std::optional<TZmv1Card> LoadZmv1Card(TCounterDB &db, qint64 cid);

// One report template: its name as shown and its file in the templates folder.
struct TReportRow {
    qint64 ID = 0;
    QString Name;
    QString Path;
};
// The templates of a family (REPORTTYPE: 1 GLT-2 Form 2, 2 ZMV-1 cards).
QList<TReportRow> LoadReportRows(TCounterDB &db, int family);
// Records a template of a family unless its file is recorded already.
void AddReportRow(TCounterDB &db, const QString &name, const QString &path, int family);
void DeleteReportRow(TCounterDB &db, qint64 id);
