/*
 * Supplies the header data set's fields. Each field name maps to a function over the shared
 * TReportState, so a value is read only when the report asks for it, after the run and the step
 * data set have filled the state. The table is built once, on first use, from groups: the period,
 * units, the meter, readings, subscriber cards and configuration channels. Its sorted names become
 * the data set's field list, and GetValue looks a name up and calls its function.
 */
#include "services/reports/ShapkaDataSet.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/MeterKinds.h"
#include "core/ProgramLocale.h"
#include "core/Settings.h"
#include "core/Units.h"

#include <QHash>

#include <cmath>
#include <functional>

namespace {

using TValueOf = std::function<QVariant(const TReportState &)>;
using TValues = QHash<QString, TValueOf>;

// A NaN reading becomes a null QVariant, so a missing value prints empty rather than as a number.
QVariant Number(double x) { return std::isnan(x) ? QVariant() : QVariant(x); }

// The names of the header's readings and their slots.
constexpr std::pair<const char *, int> kReadings[] = {
    {"E1", csE1},       {"E2", csE2},   {"V1", csV1},       {"V2", csV2},       {"SUBV2", csSUBV2},
    {"V3", csV3},       {"V4", csV4},   {"V5", csV5},       {"TON", csTON},     {"TRUN1", csTRUN1},
    {"TRUN2", csTRUN2}, {"M1", csM1},   {"M2", csM2},       {"M3", csM3},       {"M4", csM4},
    {"M5", csM5},
};
// VINFOn and VORMn read these slots in order, so n = 3 reads csV3.
constexpr int kVolumeSlots[] = {csV1, csV2, csV3, csV4, csV5};

void AddReadings(TValues &v)
{
    for (const auto &[name, slot] : kReadings) {
        const QString suffix = QLatin1String(name);
        // Each reading gets prefixed fields: E1 gives BEFOREE1, AFTERE1 and REALRE1, which read
        // the same slot of before, after and realR.
        v.insert("BEFORE" + suffix, [slot](const TReportState &s) { return Number(s.before[slot]); });
        v.insert("AFTER" + suffix, [slot](const TReportState &s) { return Number(s.after[slot]); });
        // The mass slots M1..M5 get no REALR field.
        if (slot < csM1)
            v.insert("REALR" + suffix, [slot](const TReportState &s) { return Number(s.realR[slot]); });
    }
}

QString Day(const QDateTime &dt) { return DateToSQL(dt); }

void AddPeriod(TValues &v)
{
    // S and SREAL show the day after the stored start, and BEFORES the day after the last archive
    // day.
    v.insert("S", [](const TReportState &s) { return Day(s.dtSAccum.addDays(1)); });
    v.insert("BEFORES", [](const TReportState &s) { return Day(s.dtPOAccum.addDays(1)); });
    v.insert("PO", [](const TReportState &s) { return Day(s.dtPOAccum); });
    v.insert("SREAL", [](const TReportState &s) { return Day(s.dtSAccumReal.addDays(1)); });
    v.insert("POREAL", [](const TReportState &s) {
        return Day(s.config == rcWaterMonths ? s.dtPOAccumReal.addDays(-1) : s.dtPOAccumReal);
    });
    v.insert("SPOMONTH", [](const TReportState &s) {
        const QDate d = s.dtSAccumReal.date();
        return InterfaceLocale().standaloneMonthName(d.month()) + u' ' + QString::number(d.year());
    });
    // DAYS counts hours. With dtSAccum the 1st and dtPOAccum the 30th there are 30 days, so the
    // value is 720.
    v.insert("DAYS", [](const TReportState &s) { return int(s.dtSAccum.daysTo(s.dtPOAccum.addDays(1)) * 24); });
    // Null while no current reading has been dated.
    v.insert("LASTDATE", [](const TReportState &s) { return s.realRDate.isValid() ? QVariant(s.realRDate) : QVariant(); });
    v.insert("HourlyData", [](const TReportState &s) { return s.FHour; });
}

QString EnergyUnitOfConfig(const TReportState &s)
{
    if (!s.FrConfig)
        return {};
    // The text follows the same TCode that ConvertEnergy uses, so the unit matches the numbers.
    // Other codes give an empty text.
    switch (s.FrConfig->Field("TCode")) {
    case 0: return Tr("rpUnitGJ", QStringLiteral("ГДж"));
    case 1: return Tr("rpUnitMWh", QStringLiteral("МВт*ч"));
    case 2: return Tr("rpUnitGcal", QStringLiteral("Гкал"));
    default: return {};
    }
}

void AddUnits(TValues &v)
{
    v.insert("MASK", [](const TReportState &) { return NumberFormat(Opt().fTruncall); });
    v.insert("EMASK", [](const TReportState &) { return NumberFormat(Opt().eTruncall); });
    v.insert("EINFO", [](const TReportState &s) {
        // A V3 meter's unit comes from its configuration; other meters use the resolution code of
        // E1.
        return s.V3() ? EnergyUnitOfConfig(s) : GetUnitText(s.Scale.Codes[csE1]);
    });
    v.insert("TIMEINFO", [](const TReportState &s) -> QVariant {
        // The unit follows the data set opened last: the step set's TRUN1 code, or the error set's
        // slot 0 code. Any other rTable gives null.
        if (s.rTable == 1)
            return GetUnitText(s.Scale.Codes[csTRUN1]);
        if (s.rTable == 2)
            return GetUnitText(s.ErrorCodes[0]);
        return {};
    });
    v.insert("PINFO", [](const TReportState &s) {
        // PP1 is tried before PP3, and code 0 means undescribed. When both are undescribed the kPa
        // text is shown.
        for (int slot : {csPP1, csPP3})
            if (s.Scale.Codes[slot] != 0)
                return GetUnitText(s.Scale.Codes[slot]);
        return Tr("rpPressureUnit", QStringLiteral(" ,кПа"));
    });
    for (int n = 1; n <= 5; ++n) {
        const int slot = kVolumeSlots[n - 1];
        v.insert(QStringLiteral("VINFO%1").arg(n), [slot](const TReportState &s) { return GetUnitText(s.Scale.Codes[slot]); });
        // Codes above 26 count mass.
        v.insert(QStringLiteral("VORM%1").arg(n), [slot](const TReportState &s) { return s.Scale.Codes[slot] > 26; });
    }
}

void AddMeter(TValues &v)
{
    v.insert("NAME", [](const TReportState &s) { return s.Path; });
    v.insert("TYPE", [](const TReportState &s) -> QVariant {
        // Null without a meter, or for a kind whose reports do not show the model.
        if (!s.FData || !MeterKind(s.FData->ctype).report.model)
            return {};
        return ModelName(s.FData->ctype);
    });
    // Without a configuration a V3 meter is known by its factory number.
    v.insert("NUMBER", [](const TReportState &s) -> QVariant {
        if (s.V3() && s.FrConfig)
            return qint64(s.FrConfig->DeviceNumber());
        return s.FData ? s.FData->number : QString();
    });
    v.insert("ABONENT", [](const TReportState &s) {
        // 0 without a configuration.
        return s.FrConfig ? qint64(s.FrConfig->Field("AbonentNumber")) : qint64(0);
    });
    v.insert("CONFIG", [](const TReportState &s) {
        // Only rcSystem1 and rcSystem2 show one scheme. Every other config, rcNone included, shows
        // both as "sh1 / sh2".
        if (s.config == rcSystem1)
            return s.sh1 + Tr("rpSystem1", QStringLiteral(" система 1"));
        if (s.config == rcSystem2)
            return s.sh2 + Tr("rpSystem2", QStringLiteral(" система 2"));
        return s.sh1 + QStringLiteral(" / ") + s.sh2;
    });
    // Both names read the same subscription text.
    for (const char *name : {"T5", "T5VALUE"})
        v.insert(QLatin1String(name), [](const TReportState &s) { return s.t5Value; });
}

void AddCards(TValues &v)
{
    static const char *const form2[] = {"ABONENT_NAME",   "ABONENT_ADDRESS", "ABONENT_PHONE",  "RASHOD_DOGOVOR",
                                        "RASHOD_MIN",     "RASHOD_MAX",      "ONE_CANAL_NAME", "TWO_CANAL_NAME"};
    for (int i = 0; i < int(std::size(form2)); ++i)
        v.insert(QLatin1String(form2[i]), [i](const TReportState &s) { return s.fr2Data[i]; });
    // The name the designer offers, beside the one the templates print.
    v.insert("ABONENT_ADRESS", v.value("ABONENT_ADDRESS"));
    static const char *const zmv1[] = {
        "tvsPOTREBITEL_NAME", "tvsPOTREBITEL_ADDRESS", "tvsOBSORG_NAME", "tvsSHEMA_PODKL", "tvsTEMP_GRAPH",
        "tvsQ_OTOP",          "tvsQ_VENT",             "tvsQ_GVS",       "tvsG_OTOP",      "tvsG_VENT",
        "tvsG_GVS",           "tvsUUTE_CODE",          "tvsUUTE_DATE",   "tvsTSO_NAME",    "tvsTSO_DOGOVOR",
        "tvsTSO_DATE",        "tvsISTOCHNIK_TS"};
    for (int i = 0; i < int(std::size(zmv1)); ++i)
        v.insert(QLatin1String(zmv1[i]), [i](const TReportState &s) { return s.tvs2Data[i]; });
}

// Nominal diameters by code, in millimetres.
int NominalDiameter(std::uint32_t code)
{
    static constexpr int mm[] = {15,  20,  25,  32,  40,  50,  65,  80,   100,  125,  150,  200,  250,  300,
                                 350, 400, 450, 500, 600, 700, 800, 900, 1000, 1200, 1400, 1600, 1800, 2000};
    // Code 0 gives 15 and code 8 gives 100; a code past the table gives 0.
    return code < std::size(mm) ? mm[code] : 0;
}

// A channel's configuration value, when the configuration has the channel on.
template <typename F> TValueOf ChannelValue(int n, QVariant off, F value)
{
    return [n, off, value](const TReportState &s) -> QVariant {
        // Channel n is on when bit n-1 of VMode is set, so channel 3 needs the value 4. With no
        // configuration or the bit cleared, the off value is returned.
        if (!s.FrConfig || !(s.FrConfig->Field("VMode") & (1u << (n - 1))))
            return off;
        return value(*s.FrConfig, n);
    };
}

std::uint32_t Numbered(const TGLT3Config &c, const char *pattern, int n)
{
    // Fills %1 with n: the pattern V%1MaxRate with n = 2 names the field V2MaxRate.
    return c.Field(QString::fromLatin1(pattern).arg(n).toStdString());
}

void AddChannels(TValues &v)
{
    for (int n = 1; n <= 6; ++n) {
        v.insert(QStringLiteral("V%1MaxRate").arg(n), ChannelValue(n, 0.0, [](const TGLT3Config &c, int n) {
                     // Rates are stored in thousandths: 12345 prints as 12.345.
                     return Numbered(c, "V%1MaxRate", n) / 1000.0;
                 }));
        v.insert(QStringLiteral("V%1MinRate").arg(n), ChannelValue(n, 0.0, [](const TGLT3Config &c, int n) {
                     return Numbered(c, "V%1MinRate", n) / 1000.0;
                 }));
        v.insert(QStringLiteral("ImpulseV%1").arg(n), ChannelValue(n, 0.0, [](const TGLT3Config &c, int n) {
                     // Only the low 16 bits count, in hundredths: 70000 keeps 4464 and prints
                     // 44.64.
                     return std::uint16_t(Numbered(c, "ImpulseV%1", n)) / 100.0;
                 }));
        // The off value is the int 0, matching the integer diameters.
        v.insert(QStringLiteral("DNG%1").arg(n), ChannelValue(n, 0, [](const TGLT3Config &c, int n) {
                     return NominalDiameter(Numbered(c, "DNG%1", n));
                 }));
    }
}

const TValues &Values()
{
    static const TValues values = [] {
        TValues v;
        AddPeriod(v);
        AddUnits(v);
        AddMeter(v);
        AddReadings(v);
        AddCards(v);
        AddChannels(v);
        return v;
    }();
    return values;
}

QStringList FieldNames()
{
    // Sorted, since the hash gives its keys in no fixed order.
    QStringList names = Values().keys();
    names.sort();
    return names;
}

} // namespace

TShapkaDataSet::TShapkaDataSet(const TReportState &state)
    : TReportDataSet(QStringLiteral("shapka"), FieldNames()), FState(state)
{
}

bool TShapkaDataSet::Knows(const QString &name) const { return Values().contains(name); }

void TShapkaDataSet::GetValue(const QString &name, QVariant &value)
{
    const auto it = Values().constFind(name);
    // An unknown name leaves value as the caller passed it.
    if (it != Values().cend())
        value = (*it)(FState);
}
