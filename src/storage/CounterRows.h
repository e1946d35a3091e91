#pragma once

#include "core/CounterData.h"

#include <QList>
#include <QString>
#include <QVariantList>

class TCounterDB;
class TCursor;

// The columns of a meter row, as the hierarchy and the services read them.
inline const QString kCounterSelect = QStringLiteral(
    "SELECT a.ID, a.NODE, a.TYPE, a.NAME, a.NUMBER, a.ADDRESS, a.PARITY, a.DATABITS, a.STOPBITS, a.BOUDRATE, "
    "a.DTR, a.RTS, a.COMPORT, a.RDLIST, a.LASTREAD, a.READINTERVAL, a.LINETYPE, a.LINEID, a.PHONE, a.IP4ADRES, "
    "a.IP4PORT, a.ETYPE FROM COUNTER a");

// The record of the cursor's current row. A column the select did not name
// leaves its field empty, except data bits (eight) and baud rate (9600).
TCounterData ReadCounterRow(const TCursor &row);

// The rows of COUNTER in the order of their ID. filter is put before the
// order: "" for every row, or " where a.node=?" and the like, with its "?"
// markers bound to values.
QList<TCounterData> LoadCounters(TCounterDB &db, const QString &filter = QString(), const QVariantList &values = {});

// The meter's reading list (COUNTER.RDLIST), in the row and the record.
void SaveReadList(TCounterDB &db, TCounterData &meter, qint64 rdList);

// Inserts a meter with the serial defaults of the reading settings, bus
// address 254 and line type 1; answers its ID.
qint64 InsertMeter(TCounterDB &db, const QString &name, qint64 parent, const QString &number, int kind);
