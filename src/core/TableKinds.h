#pragma once

#include <QString>

// Kinds of stored tables of the GLT-2 family (FIELDINFO.TABLETYPE): 1 current
// values, 2 daily archive, 3 hourly archive, 4 daily errors, 5 hourly errors.
// Any other kind is treated as current values.
enum TTableKind : int { tkReal = 1, tkDays = 2, tkHours = 3, tkDayErrors = 4, tkHourErrors = 5 };

// GLT2REALDATA, GLT2DAYSDATA, GLT2HOURSDATA, GLT2DATEERRORS, GLT2HOURSERRORS.
QString Glt2TableName(int kind);
// "Текущие данные" … "Почасовые ошибки".
QString TableCaption(int kind);
