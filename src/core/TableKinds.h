#pragma once

#include <QString>

#include <cstdint>

// Kinds of stored tables (FIELDINFO.TABLETYPE), and of the records a reading
// delivers: 1 current values, 2 daily archive, 3 hourly archive, 4 daily
// errors, 5 hourly errors. Any other kind is treated as current values.
enum TTableKind : std::uint16_t { tkReal = 1, tkDays = 2, tkHours = 3, tkDayErrors = 4, tkHourErrors = 5 };
// "Текущие данные" … "Почасовые ошибки".
QString TableCaption(int kind);
