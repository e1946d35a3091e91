#pragma once

#include "core/LineSettings.h"

#include <QList>
#include <QString>

class TCounterDB;

// The modem list (MODEMS). Meters name their modem by its ID (LINEID) and
// keep it when the modem is deleted.

struct TModemRow {
    qint64 ID = 0;
    QString Name;          // blanks trimmed
    int BaudRate = 0;      // ordinal as in COUNTER.BOUDRATE
    QString ComPort;
    bool Pulse = false;    // dials with ATDP
};

// The most characters of a port name kept.
constexpr int kModemPortChars = 12;

QList<TModemRow> LoadModems(TCounterDB &db);
// Adds a modem (tone dialling); answers its ID.
qint64 InsertModem(TCounterDB &db, const QString &name, int baudRate, const QString &comPort);
void SetModemName(TCounterDB &db, qint64 id, const QString &name);
// Keeps at most kModemPortChars of the name.
void SetModemPort(TCounterDB &db, qint64 id, const QString &comPort);
void SetModemBaudRate(TCounterDB &db, qint64 id, int baudRate);
void SetModemPulse(TCounterDB &db, qint64 id, bool pulse);
void DeleteModem(TCounterDB &db, qint64 id);
