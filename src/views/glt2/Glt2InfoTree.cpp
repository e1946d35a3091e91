#include "views/glt2/Glt2InfoTree.h"

#include "core/NumberText.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString Pick(const QStringList &names, int index) { return names.value(index); }

QString SpeedText(int code)
{
    return Pick({QString(), QStringLiteral("600 бит/с"), QStringLiteral("1200 бит/с"), QStringLiteral("2400 бит/с"),
                 QStringLiteral("4800 бит/с"), QStringLiteral("9600 бит/с")}, code);
}

QString SensorText(int code)
{
    return Pick({QStringLiteral("Pt500"), QStringLiteral("500П"), QStringLiteral("Pt100"), QStringLiteral("100П")}, code);
}

QString RangeText(int code)
{
    return Pick({QStringLiteral("0-20 мA"), QStringLiteral("4-20 мA"), QStringLiteral("0-5 мA")}, code);
}

// "0.####": up to four decimals, none written when they are zero.
QString Weight(double value)
{
    return QLocale().toString(value, 'f', 4).remove(QRegularExpression(QStringLiteral("[.,]?0+$")));
}

TInfoNode Node(const QString &text, QList<TInfoNode> children = {})
{
    return {text.left(100).trimmed(), std::move(children)};
}

QList<TInfoNode> Flows(const TGLT2Config &c)
{
    QList<TInfoNode> flows;
    for (int i = 0; i < 5; ++i) {
        if (!(c.DSAR() & (1 << i)))
            continue;
        const int unit = c.VCongInfo(i) >> 8;
        const QString unitText = unit == 0 ? QStringLiteral("м3") : unit == 1 ? QStringLiteral("т") : QString();
        const double dimp = c.DIMP(i);
        flows << Node(QStringLiteral("q%1 (%2)").arg(i + 1).arg(unitText),
                      {Node(QStringLiteral("Вес: ") + Weight(dimp == 0 ? 0 : 1000 / dimp) + QStringLiteral(" л/имп")),
                       Node(QStringLiteral("Расход min: ") + FormatF(c.QMIN(i)) + QStringLiteral(" м3/ч")),
                       Node(QStringLiteral("Расход max: ") + FormatF(c.QMAX(i)) + QStringLiteral(" м3/ч"))});
    }
    return flows;
}

QList<TInfoNode> Pressures(const TGLT2Config &c)
{
    QList<TInfoNode> pressures;
    for (int i = 0; i < 6; ++i)
        if (c.SSAR() & (1 << i))
            pressures << Node(QStringLiteral("p%1").arg(i + 1),
                              {Node(QStringLiteral("Предел тока: ") + RangeText(c.SIRIB2(i))),
                               Node(QStringLiteral("Давление max: ") + FormatF(c.SMAX(i) * 0.1) + QStringLiteral(" кПа")),
                               Node(QStringLiteral("Давление энтальпии: ") + FormatF(c.SENT(i) * 0.1) + QStringLiteral(" кПа"))});
    return pressures;
}

} // namespace

QString ExecutionName1(int modif)
{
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
    const int m1 = c.Modif1(), m2 = c.Modif2();
    return ExecutionName1(m1) + QStringLiteral(" / ") + ExecutionName2(m2) + QStringLiteral("    ")
         + (m1 < int(std::size(formulas1)) ? QLatin1String(formulas1[m1]) : QLatin1String(""))
         + (m2 < int(std::size(formulas2)) ? QLatin1String(formulas2[m2]) : QLatin1String(""));
}

QList<TInfoNode> Glt2InfoTree(const TGLT2Config &c)
{
    const QString units = Pick({QStringLiteral("MWh"), QStringLiteral("Gcal"), QStringLiteral("GJ")}, c.DimUnits());
    const QString language = Pick({QStringLiteral("Английский"), QStringLiteral("Русский")}, c.PKALBA());
    QList<TInfoNode> tree{
        Node(QStringLiteral("Общие параметры"),
             {Node(QStringLiteral("Номер прибора: ") + PadNumber10(c.CNumber())),
              Node(QStringLiteral("Номер абонента: ") + PadNumber10(c.aNumber())),
              Node(QStringLiteral("Адрес линии: ") + QString::number(c.MBusAddr())),
              Node(QStringLiteral("Проводная связь: ") + SpeedText(c.SpeedL())),
              Node(QStringLiteral("Оптическая связь: ") + SpeedText(c.SpeedO())),
              Node(QStringLiteral("Единица энергии: ") + units),
              Node(QStringLiteral("Язык протокола: ") + language)}),
        Node(QStringLiteral("Первая система"),
             {Node(QStringLiteral("Исполнение ") + ExecutionName1(c.Modif1())),
              Node(Pick({QStringLiteral("Алгоритм 1"), QStringLiteral("Алгоритм 2"), QStringLiteral("Алгоритм 3")}, c.Alg1()))}),
        Node(QStringLiteral("Вторая система"),
             {Node(QStringLiteral("Исполнение ") + ExecutionName2(c.Modif2())),
              Node(Pick({QStringLiteral("Алгоритм 1"), QStringLiteral("Алгоритм 2")}, c.Alg2()))}),
    };
    if (c.DSAR())
        tree << Node(QStringLiteral("Преобразователи расхода"), Flows(c));
    if (c.TSAR()) {
        QList<TInfoNode> sensors;
        for (int i = 0; i < 6; ++i)
            if (c.TSAR() & (1 << i))
                sensors << Node(QStringLiteral("T%1 (%2)").arg(i + 1).arg(SensorText(c.TGRAD1(i))));
        tree << Node(QStringLiteral("Преобразователи температуры"), sensors);
    }
    if (c.SSAR())
        tree << Node(QStringLiteral("Преобразователи давления"), Pressures(c));
    if (c.FSAR()) {
        QList<TInfoNode> filters;
        for (int i = 0; i < 5; ++i)
            if (c.FSAR() & (1 << i))
                filters << Node(QStringLiteral("f%1").arg(i + 1));
        tree << Node(QStringLiteral("Фильтры расходомеров"), filters);
    }
    tree << Node(QStringLiteral("Константы"),
                 {Node(QStringLiteral("Холодная вода: ") + FormatF(c.KTEMP() * 0.01) + QStringLiteral(" C")),
                  Node(QStringLiteral("T1-T2min: ") + FormatF(c.T1_T2min() * 0.01) + QStringLiteral(" C")),
                  Node(QStringLiteral("T3-T4min: ") + FormatF(c.T3_T4min() * 0.01) + QStringLiteral(" C"))});
    return tree;
}
