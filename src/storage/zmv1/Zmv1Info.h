#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

class TCounterDB;

// The subscriber card of a ZMV-1 or ZMV-1 v2 meter: its row of ZMV1INFO,
// made with the meter by the hierarchy editor, and the names of the
// reference rows and the report template it points to.
struct TZmv1Info {
    QString Consumer;      // POTREBITEL_NAME
    QString Address;       // POTREBITEL_ADRESS
    QString TempGraph;     // TEMP_GRAPH
    QString UuteCode;      // UUTE_CODE
    QString TsoContract;   // TSO_DOGOVOR
    QDate UuteDate;        // UUTE_DATE; invalid when none was stored
    QDate TsoDate;         // TSO_DATE
    // Q_OTOP, Q_VENT, Q_GVS (Gcal/h), G_OTOP, G_VENT, G_GVS (t/day).
    std::array<double, 6> Loads{};
    // OBSORG_NAME_ID, TSO_NAME_ID, ISTOCHNIK_TS_ID, REPORT_ID (0: none) and
    // the names of those rows.
    qint64 ObslOrg = 0, TeploOrg = 0, Istochnik = 0, Report = 0;
    QString ObslOrgName, TeploOrgName, IstochnikName, ReportName;
};

// The meter's card, texts trimmed; none without a row.
std::optional<TZmv1Info> LoadZmv1Info(TCounterDB &db, qint64 cid);

// Writes the card into the meter's row; a meter without a row keeps none.
// The names are not written: they belong to the rows the IDs point to.
void SaveZmv1Info(TCounterDB &db, qint64 cid, const TZmv1Info &card);
