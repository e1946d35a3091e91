#include "core/ProgramLocale.h"

#include "core/LanguageManager.h"

QLocale ProgramLocale()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

void UseProgramLocale()
{
    QLocale::setDefault(ProgramLocale());
}

QLocale InterfaceLocale()
{
    return QLocale(InterfaceLanguageCode());
}
