#include "core/TableKinds.h"

#include "core/LanguageManager.h"

QString TableCaption(int kind)
{
    switch (kind) {
    case tkDays: return Tr("cwTAB2", QStringLiteral("Дневные данные"));
    case tkHours: return Tr("cwTAB3", QStringLiteral("Почасовые данные"));
    case tkDayErrors: return Tr("cwTAB4", QStringLiteral("Дневные ошибки"));
    case tkHourErrors: return Tr("cwTAB5", QStringLiteral("Почасовые ошибки"));
    default: return Tr("cwTAB1", QStringLiteral("Текущие данные"));
    }
}
