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

TTransport TransportCode(int lineType)
{
    switch (lineType) {
    case ltModem: return TTransport::Modem;
    case ltTCPIP: return TTransport::TcpIp;
    case ltKELD030: return TTransport::Keld030Modem;
    case ltKELD030IP: return TTransport::Keld030Accepted;
    default: return TTransport::Serial;
    }
}
