/*
 * Builds the parameter tree of a GLT-2 V3 configuration as nested TInfoNode lists. There are four
 * top-level groups: general parameters, contracted values, first system and second system. Each
 * group is a caption node with its lines as children. Coded fields become text through small
 * lookup helpers that yield an empty string for an unknown code. Contracted values are read by
 * field name, scaled, and suffixed with their unit, and all captions go through Tr.
 */
#include "views/glt2v3/Glt2V3InfoTree.h"

#include "core/LanguageManager.h"
#include "core/NumberText.h"
#include "services/glt2v3/Glt2V3Units.h"

namespace {

// A code at or past the end of the list gives an empty string instead of an out-of-range index.
// For example, protocol code 3 with three names yields nothing.
QString Pick(const QStringList &texts, std::uint32_t code)
{
    return code < std::uint32_t(texts.size()) ? texts[int(code)] : QString();
}

QString SpeedText(std::uint32_t code)
{
    // Codes index this table from the fastest speed down: code 0 is 115200 and code 3 is 9600.
    // Codes 8 and above give an empty text.
    static const int speeds[] = {115200, 57600, 19200, 9600, 4800, 2400, 1200, 600};
    if (code >= std::size(speeds))
        return {};
    return QString::number(speeds[code]) + u' ' + Tr("cwBitsPerSecond", QStringLiteral("бит/с"));
}

QString ProtocolText(std::uint32_t code)
{
    return Pick({QStringLiteral("MBus"), QStringLiteral("ModBus RTU"), QStringLiteral("ModBus TCP")}, code);
}

QString CoolantText(std::uint32_t code)
{
    return Pick({Tr("cwWater", QStringLiteral("Вода")), Tr("cwGlycol20", QStringLiteral("Этиленгликоль 20")),
                 Tr("cwGlycol36", QStringLiteral("Этиленгликоль 36")),
                 Tr("cwGlycol54", QStringLiteral("Этиленгликоль 54"))},
                code);
}

// A number as the statements of the device write it: up to 15 significant
// digits, a point for the decimals.
QString Number(double value) { return QString::number(value, 'g', 15); }

// Lines "<prefix>n: " + the field divided by divisor and the unit, for n
// from 1 to count, or for the numbers given.
QList<TInfoNode> Contracted(const TGLT3Config &c, const char *prefix, const char *field, QList<int> numbers,
                            double divisor, const QString &unit)
{
    QList<TInfoNode> lines;
    // Each number n fills both the label and the %1 of the field name. For example, prefix "T",
    // field "PactT%1", n 3 and divisor 100 read PactT3, so a stored 2150 becomes "T3: 21.5 C".
    for (int n : numbers)
        lines << InfoNode(QStringLiteral("%1%2: ").arg(QLatin1String(prefix)).arg(n)
                          + Number(c.Field(QString::fromLatin1(field).arg(n).toStdString()) / divisor) + unit);
    return lines;
}

QList<int> Range(int count)
{
    QList<int> numbers;
    // Yields 1 to count; a count of zero or less gives an empty list, so the group gets no lines.
    for (int n = 1; n <= count; ++n)
        numbers << n;
    return numbers;
}

QString Algorithm(std::uint32_t code)
{
    // Codes are zero-based but shown one-based, so code 0 reads as algorithm 1.
    return Tr("cwAlgorithm", QStringLiteral("Алгоритм ")) + QString::number(code + 1);
}

} // namespace

QList<TInfoNode> Glt2V3InfoTree(const TGLT3Config &c)
{
    // Both unit texts get a leading space so they can follow a number in the contracted lines; the
    // general lines use GetEInfo and GetPInfo without it.
    const QString energy = u' ' + GetEInfo(c), pressure = u' ' + GetPInfo(c);
    // Energy lists only E1, E2 and E4, flow lists V1 to V6, and temperature and pressure list 1 to
    // 7. Energy and flow are divided by 1000, temperature and pressure by 100.
    return {
        InfoNode(Tr("cwGeneral", QStringLiteral("Общие параметры")),
                 {InfoNode(Tr("cwDeviceNumber", QStringLiteral("Номер прибора: ")) + PadNumber10(c.DeviceNumber())),
                  InfoNode(Tr("cwSubscriberNumber", QStringLiteral("Номер абонента: "))
                           + PadNumber10(c.Field("AbonentNumber"))),
                  InfoNode(Tr("cwLineAddress", QStringLiteral("Адрес линии: ")) + QString::number(c.Field("NetAddress"))),
                  InfoNode(Tr("cwUart1Speed", QStringLiteral("Скорость UART1: ")) + SpeedText(c.Field("UART1SpeedCode"))),
                  InfoNode(Tr("cwUart1Protocol", QStringLiteral("Протокол UART1: "))
                           + ProtocolText(c.Field("UART1ProtocolCode"))),
                  InfoNode(Tr("cwUart4Speed", QStringLiteral("Скорость UART4: ")) + SpeedText(c.Field("UART4SpeedCode"))),
                  InfoNode(Tr("cwUart4Protocol", QStringLiteral("Протокол UART4: "))
                           + ProtocolText(c.Field("UART4Protokol"))),
                  InfoNode(Tr("cwHeatUnit", QStringLiteral("Единица измерения тепла: ")) + GetEInfo(c)),
                  InfoNode(Tr("cwPressureUnit", QStringLiteral("Единица измерения давления: ")) + GetPInfo(c)),
                  InfoNode(Tr("cwCoolant", QStringLiteral("Тип теплоносителя: ")) + CoolantText(c.Field("CoolantCode")))}),
        InfoNode(Tr("cwContracted", QStringLiteral("Договорные значения")),
                 {InfoNode(Tr("cwEnergy", QStringLiteral("Энергия")), Contracted(c, "E", "PactE%1", {1, 2, 4}, 1000, energy)),
                  InfoNode(Tr("cwFlow", QStringLiteral("Расход")), Contracted(c, "V", "PactV%1", Range(6), 1000, QStringLiteral(" m3"))),
                  InfoNode(Tr("cwTemperature", QStringLiteral("Температура")),
                           Contracted(c, "T", "PactT%1", Range(7), 100, QStringLiteral(" C"))),
                  InfoNode(Tr("cwPressure", QStringLiteral("Давление")), Contracted(c, "P", "PactP%1", Range(7), 100, pressure))}),
        InfoNode(Tr("cwFirstSystem", QStringLiteral("Первая система")),
                 {InfoNode(GetSystem1Name(c)), InfoNode(Algorithm(c.Field("Algorithm1Code")))}),
        InfoNode(Tr("cwSecondSystem", QStringLiteral("Вторая система")),
                 {InfoNode(GetSystem2Name(c)), InfoNode(Algorithm(c.Field("Algorithm2Code")))}),
    };
}
