#include "core/LineNames.h"

#include "core/LanguageManager.h"

QStringList ParityNames()
{
    return {Tr("prNone", QStringLiteral("Нет")), Tr("prOdd", QStringLiteral("Нечетный")),
            Tr("prEven", QStringLiteral("Четный")), Tr("prMark", QStringLiteral("Маркер")),
            Tr("prSpace", QStringLiteral("Пауза"))};
}

QStringList DataBitsNames() { return {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}; }

QStringList StopBitsNames() { return {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")}; }

QStringList BaudRateNames()
{
    return {QStringLiteral("Custom"), QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("600"),
            QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
            QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("56000"),
            QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("128000"), QStringLiteral("256000")};
}

QStringList DtrNames()
{
    return {Tr("dtrDisable", QStringLiteral("Выключена")), Tr("dtrEnable", QStringLiteral("Включена")),
            Tr("dtrHandshake", QStringLiteral("Handshake"))};
}

QStringList RtsNames()
{
    return {Tr("rtsDisable", QStringLiteral("Выключена")), Tr("rtsEnable", QStringLiteral("Включена")),
            Tr("rtsHandshake", QStringLiteral("Handshake")), Tr("rtsToggle", QStringLiteral("Toggle"))};
}

int NameOrdinal(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}
