#pragma once

#include "core/CounterData.h"

#include <QList>
#include <QString>

#include <stdexcept>

class TCounterDB;

// The connection settings of a meter as the option tree shows and edits
// them: one row per parameter index, its name, its text, and the write of
// an accepted text into COUNTER and the meter record.

enum TOptionIndex : int {
    opNumber = 0, opAddress = 1, opParity = 2, opDataBits = 3, opStopBits = 4, opBoudRate = 5, opDTR = 6,
    opRTS = 7, opCOMPort = 8, opInterval = 9, opLineType = 10, opLineID = 11, opPhone = 12, opTCPIP = 14,
    opTCPIPPort = 15,
};

// A text that a numeric parameter cannot take; nothing was written.
class EOptionConversion : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A modem as the device list offers it; ID 0 is "no modem".
struct TModemChoice {
    qint64 ID = 0;
    QString name;
};

// The rows shown for a meter, in order, by its kind and line type; none for
// a group.
QList<int> OptionRows(const TCounterData &meter);
// The parameter's name in the current language.
QString OptionName(int index);
// The text a row shows for the meter (the schedule is painted apart).
QString OptionText(TCounterDB &db, const TCounterData &meter, int index);
// The names a drop-down list offers for a parameter; empty for a text box.
QStringList OptionChoices(int index);

// Writes an accepted text: the record first, then its column of COUNTER.
// The schedule and the modem are not written here. Throws EOptionConversion
// for an address or port that is not a number in range, changing nothing;
// a failing statement throws the database's error after the record changed.
void ApplyOption(TCounterDB &db, TCounterData &meter, int index, const QString &text);

// "Отсутствует", then every modem by trimmed name in the order of its ID.
QList<TModemChoice> ModemChoices(TCounterDB &db);
// Makes modemId the meter's modem (0: none).
void SetModem(TCounterDB &db, TCounterData &meter, qint64 modemId);
