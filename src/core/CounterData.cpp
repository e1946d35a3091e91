#include "core/CounterData.h"

#include "core/LanguageManager.h"

QString LineTypeName(int lineType)
{
    switch (lineType) {
    case ltModem: return Tr("ltModem", QStringLiteral("Модем"));
    case ltTCPIP: return Tr("ltTCPIP", QStringLiteral("IP Адрес"));
    case ltKELD030: return Tr("ltKELD030", QStringLiteral("КЕЛД-030"));
    case ltKELD030IP: return Tr("ltKELD030IP", QStringLiteral("КЕЛД-030-IP"));
    default: return Tr("ltRS232", QStringLiteral("RS232"));
    }
}

int LineTypeFromName(const QString &name)
{
    for (int lineType = ltModem; lineType <= ltKELD030IP; ++lineType)
        if (name == LineTypeName(lineType))
            return lineType;
    return ltRS232;
}

int TransportCode(int lineType)
{
    switch (lineType) {
    case ltModem: return 2;
    case ltTCPIP: return 5;
    case ltKELD030: return 6;
    case ltKELD030IP: return 7;
    default: return 1;
    }
}
