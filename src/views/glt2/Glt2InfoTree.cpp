/*
 * Turns a GLT-2 configuration block into the text of the view's parameter tree and its scheme
 * line. Glt2InfoTree always gives the general block and both systems. It then adds the flow,
 * temperature, pressure and filter groups, each only for transducers whose bit is set in the
 * matching mask, and ends with the constants. The helpers above it turn raw codes into captions:
 * link speeds, sensor types, current ranges, and values stored in tenths or hundredths. Texts go
 * through Tr, so each call yields the current language, and an unknown code gives an empty text,
 * or "?" for execution names.
 */
#include "views/glt2/Glt2InfoTree.h"

#include "core/LanguageManager.h"
#include "core/NumberText.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// QStringList::value gives an empty string for an index outside the list, so every code lookup
// through Pick yields an empty text rather than failing.
QString Pick(const QStringList &names, int index) { return names.value(index); }

QString SpeedText(int code)
{
    // Codes 1 to 5 double from 600: code 1 gives 600, code 3 gives 2400, code 5 gives 9600 bit/s.
    if (code < 1 || code > 5)
        return {};
    return QString::number(600 << (code - 1)) + u' ' + Tr("cwBitsPerSecond", QStringLiteral("бит/с"));
}

QString SensorText(int code)
{
    return Pick({QStringLiteral("Pt500"), Tr("cwSensor500P", QStringLiteral("500П")), QStringLiteral("Pt100"),
                 Tr("cwSensor100P", QStringLiteral("100П"))}, code);
}

QString RangeText(int code)
{
    const QString mA = u' ' + Tr("cwMilliAmpere", QStringLiteral("мA"));
    return Pick({QStringLiteral("0-20") + mA, QStringLiteral("4-20") + mA, QStringLiteral("0-5") + mA}, code);
}

// "0.####": up to four decimals, none written when they are zero.
QString Weight(double value)
{
    // toString always writes four decimals, so the regex strips the trailing zeros and a separator
    // left bare: 125.0000 becomes 125, and 2.5000 becomes 2.5.
    return QLocale().toString(value, 'f', 4).remove(QRegularExpression(QStringLiteral("[.,]?0+$")));
}

QString Kpa() { return u' ' + Tr("opKPa", QStringLiteral("кПа")); }

QString CubicMetresPerHour() { return u' ' + Tr("cwCubicMetresPerHour", QStringLiteral("м3/ч")); }

QList<TInfoNode> Flows(const TGLT2Config &c)
{
    QList<TInfoNode> flows;
    // Bit i of DSAR selects flow transducer i. Its unit code is the high byte of VCongInfo: 0 is
    // cubic metres, 1 is tonnes, and anything else leaves the parentheses empty.
    for (int i = 0; i < 5; ++i) {
        if (!(c.DSAR() & (1 << i)))
            continue;
        const int unit = c.VCongInfo(i) >> 8;
        const QString unitText = unit == 0   ? Tr("cwCubicMetres", QStringLiteral("м3"))
                                 : unit == 1 ? Tr("opTonne", QStringLiteral("т"))
                                             : QString();
        // A zero DIMP shows a weight of 0 instead of dividing by zero; otherwise the weight is
        // 1000 / DIMP, so 8 gives 125.
        const double dimp = c.DIMP(i);
        flows << InfoNode(QStringLiteral("q%1 (%2)").arg(i + 1).arg(unitText),
                      {InfoNode(Tr("cwWeight", QStringLiteral("Вес: ")) + Weight(dimp == 0 ? 0 : 1000 / dimp) + u' '
                            + Tr("cwLitresPerPulse", QStringLiteral("л/имп"))),
                       InfoNode(Tr("cwFlowMin", QStringLiteral("Расход min: ")) + FormatF(c.QMIN(i)) + CubicMetresPerHour()),
                       InfoNode(Tr("cwFlowMax", QStringLiteral("Расход max: ")) + FormatF(c.QMAX(i)) + CubicMetresPerHour())});
    }
    return flows;
}

QList<TInfoNode> Pressures(const TGLT2Config &c)
{
    QList<TInfoNode> pressures;
    // Bit i of SSAR selects pressure transducer i; SMAX and SENT are stored in tenths, so 16000
    // shows as 1600 kPa.
    for (int i = 0; i < 6; ++i)
        if (c.SSAR() & (1 << i))
            pressures << InfoNode(QStringLiteral("p%1").arg(i + 1),
                              {InfoNode(Tr("cwCurrentRange", QStringLiteral("Предел тока: ")) + RangeText(c.SIRIB2(i))),
                               InfoNode(Tr("cwPressureMax", QStringLiteral("Давление max: ")) + FormatF(c.SMAX(i) * 0.1) + Kpa()),
                               InfoNode(Tr("cwPressureEnthalpy", QStringLiteral("Давление энтальпии: "))
                                    + FormatF(c.SENT(i) * 0.1) + Kpa())});
    return pressures;
}

QString Algorithm(int alg, int count)
{
    // Codes 0 to count - 1 show as Algorithm 1 to count; system 1 passes 3 and system 2 passes 2,
    // and any other code gives an empty line.
    return alg >= 0 && alg < count ? Tr("cwAlgorithm", QStringLiteral("Алгоритм ")) + QString::number(alg + 1) : QString();
}

// The value is in hundredths of a degree: 350 is shown through FormatF as 3.5 C.
QString Celsius(double hundredths) { return FormatF(hundredths * 0.01) + QStringLiteral(" C"); }

} // namespace

QString ExecutionName1(int modif)
{
    // Indexed directly by the execution code; a negative code or one past the table gives "?".
    static const char *const names[] = {"U0", "U1", "U2", "U3", "A1", "A2", "A3", "A4",
                                        "A5", "A7", "R0", "A10", "A11", "A12", "A13"};
    return modif >= 0 && modif < int(std::size(names)) ? QLatin1String(names[modif]) : QStringLiteral("?");
}

QString ExecutionName2(int modif)
{
    static const char *const names[] = {"U0", "U1", "U2", "A1", "A6", "A9", "U4", "A11", "A12", "A5", "A8", "A3", "A13"};
    return modif >= 0 && modif < int(std::size(names)) ? QLatin1String(names[modif]) : QStringLiteral("?");
}

QString SchemeText(const TGLT2Config &c)
{
    static const char *const formulas1[] = {
        "M, t, p", "E1=M1(ht1-ht2)", "E1=M2(ht1-ht2)", "E1=M2(ht1-ht2)+(M1-M2)(ht1-ht5) E3=M2(ht1-ht2)",
        "E1=M1(ht1-ht2)+M2(ht1-ht5) E3=M1(ht1-ht2)", "E1=M1(ht1-ht5)",
        "E1=M2(ht1-ht2)+(M1-M2)(ht1-ht5) E3=(M1-M2)(ht1-ht5)", "E1=M1(ht1-ht5)-M2(ht2-ht5)",
    };
    static const char *const formulas2[] = {
        " / M, t, p", " / E2=M3(ht3-ht4) E3=E1+E2", " / E2=M4(ht3-ht4) E3=E1+E2",
        " / E2=M4(ht3-ht4)+(M3-M4)(ht3-ht5) E3=E1+E2", " / E2=M3ht3-M4ht4-M5ht5 E3=E1+E2",
    };
    // Both names come first, then each system's formula text when its code has one. System 1 has
    // formulas for codes 0 to 7 and system 2 for codes 0 to 4, so a higher code shows the name
    // alone. The second formula carries its own " / " separator.
    const int m1 = c.Modif1(), m2 = c.Modif2();
    return ExecutionName1(m1) + QStringLiteral(" / ") + ExecutionName2(m2) + QStringLiteral("    ")
         + (m1 < int(std::size(formulas1)) ? QLatin1String(formulas1[m1]) : QLatin1String(""))
         + (m2 < int(std::size(formulas2)) ? QLatin1String(formulas2[m2]) : QLatin1String(""));
}

TExecutionLines Glt2ExecutionLines()
{
    // Tr is called inside each lambda, so the prefix follows the language in force when the tree
    // is built.
    return {[](int modif) { return Tr("cwExecution", QStringLiteral("Исполнение ")) + ExecutionName1(modif); },
            [](int modif) { return Tr("cwExecution", QStringLiteral("Исполнение ")) + ExecutionName2(modif); }};
}

QList<TInfoNode> Glt2InfoTree(const TGLT2Config &c, const TExecutionLines &lines)
{
    // Energy units 0 to 2 and language codes 0 and 1 index these lists; any other code leaves the
    // text after the label empty.
    const QString units = Pick({QStringLiteral("MWh"), QStringLiteral("Gcal"), QStringLiteral("GJ")}, c.DimUnits());
    const QString language = Pick({Tr("cwLanguageEnglish", QStringLiteral("Английский")),
                                   Tr("cwLanguageRussian", QStringLiteral("Русский"))}, c.PKALBA());
    QList<TInfoNode> tree{
        InfoNode(Tr("cwGeneral", QStringLiteral("Общие параметры")),
             {InfoNode(Tr("cwDeviceNumber", QStringLiteral("Номер прибора: ")) + PadNumber10(c.CNumber())),
              InfoNode(Tr("cwSubscriberNumber", QStringLiteral("Номер абонента: ")) + PadNumber10(c.aNumber())),
              InfoNode(Tr("cwLineAddress", QStringLiteral("Адрес линии: ")) + QString::number(c.MBusAddr())),
              InfoNode(Tr("cwWiredLink", QStringLiteral("Проводная связь: ")) + SpeedText(c.SpeedL())),
              InfoNode(Tr("cwOpticalLink", QStringLiteral("Оптическая связь: ")) + SpeedText(c.SpeedO())),
              InfoNode(Tr("cwEnergyUnit", QStringLiteral("Единица энергии: ")) + units),
              InfoNode(Tr("cwProtocolLanguage", QStringLiteral("Язык протокола: ")) + language)}),
        InfoNode(Tr("cwFirstSystem", QStringLiteral("Первая система")),
             {InfoNode(lines.System1(c.Modif1())), InfoNode(Algorithm(c.Alg1(), 3))}),
        InfoNode(Tr("cwSecondSystem", QStringLiteral("Вторая система")),
             {InfoNode(lines.System2(c.Modif2())), InfoNode(Algorithm(c.Alg2(), 2))}),
    };
    // A group whose mask is zero is left out. Within a group, each set bit adds one line numbered
    // from 1, lowest bit first; e.g. TSAR 5 gives T1 and T3.
    if (c.DSAR())
        tree << InfoNode(Tr("cwFlowTransducers", QStringLiteral("Преобразователи расхода")), Flows(c));
    if (c.TSAR()) {
        QList<TInfoNode> sensors;
        for (int i = 0; i < 6; ++i)
            if (c.TSAR() & (1 << i))
                sensors << InfoNode(QStringLiteral("T%1 (%2)").arg(i + 1).arg(SensorText(c.TGRAD1(i))));
        tree << InfoNode(Tr("cwTemperatureTransducers", QStringLiteral("Преобразователи температуры")), sensors);
    }
    if (c.SSAR())
        tree << InfoNode(Tr("cwPressureTransducers", QStringLiteral("Преобразователи давления")), Pressures(c));
    if (c.FSAR()) {
        QList<TInfoNode> filters;
        for (int i = 0; i < 5; ++i)
            if (c.FSAR() & (1 << i))
                filters << InfoNode(QStringLiteral("f%1").arg(i + 1));
        tree << InfoNode(Tr("cwFlowFilters", QStringLiteral("Фильтры расходомеров")), filters);
    }
    tree << InfoNode(Tr("cwConstants", QStringLiteral("Константы")),
                 {InfoNode(Tr("cwColdWater", QStringLiteral("Холодная вода: ")) + Celsius(c.KTEMP())),
                  InfoNode(QStringLiteral("T1-T2min: ") + Celsius(c.T1_T2min())),
                  InfoNode(QStringLiteral("T3-T4min: ") + Celsius(c.T3_T4min()))});
    return tree;
}
