#include "core/Units.h"

#include "core/LanguageManager.h"
#include "core/Settings.h"

namespace {

bool In(std::uint8_t code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (code == c)
            return true;
    return false;
}

bool StoredInMWh(std::uint8_t code) { return In(code, {0, 5, 6, 7}); }
bool StoredInGJ(std::uint8_t code) { return In(code, {8, 13, 14, 15}); }
bool StoredInSeconds(std::uint8_t code) { return In(code, {32, 36, 116}); }

double DecimalDivisor(std::uint8_t code)
{
    if (In(code, {5, 13}))
        return 10000;
    if (In(code, {6, 14, 19, 27, 46, 147}))
        return 1000;
    if (In(code, {7, 15, 20, 28, 89, 93, 101, 148}))
        return 100;
    if (In(code, {0, 8, 21, 29, 104, 149}))
        return 10;
    return 1;
}

// Divisor of a value stored in seconds, MWh or GJ for the display units;
// mwh holds the divisors of MWh for the three energy units.
double DisplayDivisor(std::uint8_t code, int energyUnit, const double (&mwh)[3])
{
    static constexpr double gj[3] = {3.6, 4.1868, 1};
    if (StoredInSeconds(code))
        return Opt().TType == tuDay ? 86400 : 3600;
    if (energyUnit < 0 || energyUnit > 2)
        return 1;
    if (StoredInMWh(code))
        return mwh[energyUnit];
    if (StoredInGJ(code))
        return gj[energyUnit];
    return 1;
}

} // namespace

QString GetUnitText(std::uint8_t code)
{
    const TOpt opt = Opt();
    if (StoredInMWh(code) || StoredInGJ(code))
        return QStringLiteral(", ") + EnergyUnitNames().value(opt.EType);
    if (In(code, {19, 20, 21, 22}))
        return QStringLiteral(", m3");
    if (In(code, {27, 28, 29, 30}))
        return QStringLiteral(", ") + Tr("opTonne", QStringLiteral("т"));
    if (StoredInSeconds(code))
        return QStringLiteral(", ") + TimeUnitNames().value(opt.TType);
    if (code == 46)
        return QStringLiteral(", ") + Tr("opKW", QStringLiteral("кВт"));
    if (code == 62)
        return QStringLiteral(", m3/h");
    if (code == 86)
        return QStringLiteral(", t/h");
    if (In(code, {89, 93, 101}))
        return QStringLiteral(", C");
    if (code == 104)
        return QStringLiteral(", ") + Tr("opKPa", QStringLiteral("кПа"));
    if (code == 255)
        return QStringLiteral(", ") + Tr("opKgfCm2", QStringLiteral("кгс/см2"));
    return {};
}

QString GetUnitTextK(std::uint8_t code)
{
    return code == 255 ? QString() : GetUnitText(code);
}

double GetCoef(std::uint8_t code, bool decimal, int energyUnit)
{
    static constexpr double mwh[3] = {1, 4186.8 / 3600, 1 / 3.6};
    return decimal ? DecimalDivisor(code) : DisplayDivisor(code, energyUnit, mwh);
}

double GetCoefK(std::uint8_t code, bool decimal, int energyUnit)
{
    // Stored in Gcal: MWh are 1.163 times as many, Gcal the same, GJ 4.1868
    // times as many.
    static constexpr double gcal[3] = {3.6 / 4.1868, 1, 1 / 4.1868};
    return decimal ? DecimalDivisor(code) : DisplayDivisor(code, energyUnit, gcal);
}

QString QuantityName(std::uint8_t code)
{
    if (StoredInMWh(code) || StoredInGJ(code))
        return Tr("unEnergy", QStringLiteral("Энергия"));
    if (In(code, {19, 20, 21, 22, 147, 148, 149}))
        return Tr("unVolume", QStringLiteral("Объём"));
    if (In(code, {27, 28, 29, 30}))
        return Tr("unMass", QStringLiteral("Масса"));
    if (StoredInSeconds(code))
        return Tr("unTime", QStringLiteral("Время"));
    if (code == 46)
        return Tr("unPower", QStringLiteral("Мощность"));
    if (code == 62 || code == 86)
        return Tr("unFlow", QStringLiteral("Расход"));
    if (In(code, {89, 93, 101}))
        return Tr("unTemperature", QStringLiteral("Температура"));
    if (code == 104 || code == 255)
        return Tr("unPressure", QStringLiteral("Давление"));
    return {};
}
