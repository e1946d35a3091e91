/*
 * Turns the unit and scheme codes of a device's configuration into display texts, and rescales
 * stored energy and pressure values into the units those codes name. Each function reads its code
 * from the TGLT3Config by field name, so a label and its conversion stay paired: TCode picks both
 * the energy label and its divisor, and PCode does the same for pressure.
 */
#include "services/glt2v3/Glt2V3Units.h"

#include "core/LanguageManager.h"

#include <QStringList>

namespace {

QString Pick(const QStringList &texts, std::uint32_t code)
{
    // A code past the list's end gives an empty text, so a list of three answers only codes 0 to
    // 2.
    return code < std::uint32_t(texts.size()) ? texts[int(code)] : QString();
}

QString SystemName(const char *const (&schemes)[14], std::uint32_t code)
{
    // Codes 0 to 13 index the scheme table; a larger code shows "?".
    const QString scheme = code < 14 ? QLatin1String(schemes[code]) : QStringLiteral("?");
    return Tr("cwExecution", QStringLiteral("Исполнение ")) + scheme;
}

constexpr const char *kSystem1[14] = {"U0", "U1", "U2", "U3", "A1", "A2", "A3",
                                      "A4", "A5", "A7", "A10", "A11", "A12", "A13"};
constexpr const char *kSystem2[14] = {"U0", "U1", "U2", "U4", "U5", "A1", "A5",
                                      "A6", "A8", "A9", "A11", "A12", "A13", "A14"};

QString WithAlgorithm(const QString &name, std::uint32_t algorithm)
{
    return name + QStringLiteral(", ") + Tr("cwAlgorithmLower", QStringLiteral("алгоритм")) + u' '
         + QString::number(algorithm + 1);
}

} // namespace

QString GetEInfo(const TGLT3Config &config)
{
    return Pick({Tr("cwGJ", QStringLiteral("ГДж")), Tr("cwMWh", QStringLiteral("МВт*ч")),
                 Tr("cwGcal", QStringLiteral("Гкал"))},
                config.Field("TCode"));
}

QString GetPInfo(const TGLT3Config &config)
{
    return Pick({Tr("opKPa", QStringLiteral("кПа")), Tr("cwKgfCm2", QStringLiteral("кгс/см2"))},
                config.Field("PCode"));
}

double ConvertEnergy(double value, const TGLT3Config &config)
{
    switch (config.Field("TCode")) {
    // The divisors follow GetEInfo's order of labels; with TCode 1, a stored 7200000 gives 2.
    case 0: return value / 1000000;
    case 1: return value / 3600000;
    case 2: return value / 4186800;
    default: return 0;
    }
}

double ConvertPressure(double value, const TGLT3Config &config)
{
    switch (config.Field("PCode")) {
    case 0: return value;
    // 98.0665 kPa make one kgf/cm2, so 196.133 gives 2.
    case 1: return value / 98.0665;
    default: return 0;
    }
}

QString GetSystem1Name(const TGLT3Config &config) { return SystemName(kSystem1, config.Field("System1Code")); }
QString GetSystem2Name(const TGLT3Config &config) { return SystemName(kSystem2, config.Field("System2Code")); }

QString System1Text(const TGLT3Config &config)
{
    return WithAlgorithm(GetSystem1Name(config), config.Field("Algorithm1Code"));
}

QString System2Text(const TGLT3Config &config)
{
    return WithAlgorithm(GetSystem2Name(config), config.Field("Algorithm2Code"));
}
