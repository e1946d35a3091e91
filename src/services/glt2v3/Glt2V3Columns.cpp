/*
 * Builds the ordered column list of one grid tab: a date column first, then the data columns for
 * tabs up to 3 or the error-time columns for the others. Every column is added whatever the
 * configuration, with only its Shown flag computed from it, so a column's position depends on the
 * tab alone. TRules reads configuration fields by name and ties channels to the shown system;
 * TColumnList collects the entries in call order and hands them over with Take.
 */
#include "services/glt2v3/Glt2V3Columns.h"

#include "core/LanguageManager.h"
#include "services/glt2v3/Glt2V3GridRows.h"
#include "services/glt2v3/Glt2V3Units.h"

#include <initializer_list>

namespace {

// Where the error-time counters lie among the 51.
enum : int {
    // Each constant is the first index of a block of Times, and a block's channels follow one
    // another: channel n of a block is its constant + n - 1, so G3>G3max is Times[13 + 2] =
    // Times[15]. The blocks run from 0 to 50 without gaps.
    kT12Min = 0, kM12Max = 3, kQ1Neg = 5, kGMin = 7, kGMax = 13, kTError = 19,
    kPError = 26, kGError = 33, kGRevers = 39, kGEmpty = 45,
};

// Linear search over a short literal list; an empty list gives false.
bool In(std::uint32_t code, std::initializer_list<std::uint32_t> codes)
{
    for (std::uint32_t c : codes)
        if (c == code)
            return true;
    return false;
}

// What the visibility rules ask of the configuration and the shown system.
class TRules {
public:
    // The configuration is held by reference, so a TRules must not outlive the config it was built
    // from.
    TRules(const TGLT3Config &config, bool system1) : C(config), S1(system1) {}

    // The raw value of a named configuration field, as in r("System1Code").
    std::uint32_t operator()(const char *field) const { return C.Field(field); }
    // Channels 1 and 2 belong to system 1, the others to system 2.
    bool Pressed(int n) const { return n <= 2 ? S1 : !S1; }
    bool S2() const { return !S1; }
    bool VBit(int n) const { return Bit("VMode", n); }
    bool TBit(int n) const { return Bit("TMode", n); }
    bool PBit(int n) const { return Bit("PMode", n); }
    // True when either reverse channel number names channel n; as n starts at 1, a number field of
    // 0 matches no channel.
    bool Rev(int n) const { return C.Field("Rev1Number") == std::uint32_t(n) || C.Field("Rev2Number") == std::uint32_t(n); }

    const TGLT3Config &C;
    const bool S1;

private:
    // Channel n is bit n - 1 of the mode field: a VMode of 0b101 enables channels 1 and 3.
    bool Bit(const char *field, int n) const { return (C.Field(field) >> (n - 1)) & 1; }
};

class TColumnList {
public:
    // The order of the Add calls is the column order; Index defaults to 0 for cells that do not
    // use it.
    void Add(const QString &caption, bool shown, TV3Cell cell, int index = 0, bool mass = false)
    {
        FColumns.append({caption, shown, cell, index, mass});
    }
    // Moves the list out, so Take is called once, when the list is complete.
    QList<TGlt2V3Column> Take() { return std::move(FColumns); }

private:
    QList<TGlt2V3Column> FColumns;
};

QString Hours() { return QStringLiteral(", ") + Tr("cwHourShort", QStringLiteral("ч")); }
QString Tonnes() { return Tr("opTonne", QStringLiteral("т")); }

// Per channel the order is volume, reverse volume (channels 1 to 5), mass, reverse mass, then on
// tab 1 the two flows, all sharing one visibility. Volume n reads V[n - 1], mass n reads
// V[kV3Masses + n - 1] (M2 is V[9]), and the flows Flow[2(n - 1)] and Flow[2(n - 1) + 1] (G3 is
// Flow[4] and Flow[5]); reverse cells carry the channel number itself, and the mass one sets Mass.
void DataColumns(TColumnList &list, int tab, const TRules &r)
{
    const QString e = QStringLiteral(", ") + GetEInfo(r.C);
    const std::uint32_t s1 = r("System1Code"), s2 = r("System2Code");
    // Q1 and Q2 show for any non-zero system code; Q3, Q4 and Q1 rev only for the codes listed.
    list.Add(QStringLiteral("Q1") + e, r.S1 && s1 != 0, TV3Cell::Energy, 0);
    list.Add(QStringLiteral("Q2") + e, r.S2() && s2 != 0, TV3Cell::Energy, 1);
    list.Add(QStringLiteral("Q3") + e, r.S1 && In(s1, {4, 5, 7, 8, 9, 10, 13}), TV3Cell::Energy, 2);
    list.Add(QStringLiteral("Q4") + e, r.S2() && In(s2, {3, 4, 5, 7, 11, 12, 13}), TV3Cell::Energy, 3);
    list.Add(QStringLiteral("Q1 rev") + e, r.S1 && s1 == 4, TV3Cell::Energy, 4);
    const QString m3 = Tr("cwCubicMetres", QStringLiteral("m3"));
    for (int n = 1; n <= 6; ++n) {
        const bool channel = r.Pressed(n) && r.VBit(n);
        const bool rev = n <= 5 && r.Pressed(n) && r.Rev(n);
        const QString v = QStringLiteral("V%1").arg(n), m = QStringLiteral("M%1").arg(n);
        list.Add(v + QStringLiteral(", ") + m3, channel, TV3Cell::Counter, n - 1);
        if (n <= 5)
            list.Add(v + QStringLiteral(" rev, ") + m3, rev, TV3Cell::Rev, n);
        list.Add(m + QStringLiteral(", ") + Tonnes(), channel, TV3Cell::Counter, kV3Masses + n - 1);
        if (n <= 5)
            list.Add(m + QStringLiteral(" rev, ") + Tonnes(), rev, TV3Cell::Rev, n, true);
        if (tab == 1) {
            const QString g = QStringLiteral("G%1, ").arg(n);
            list.Add(g + Tr("cwCubicMetresPerHourLatin", QStringLiteral("m3/ч")), channel, TV3Cell::Flow, 2 * (n - 1));
            list.Add(g + Tr("cwTonnesPerHour", QStringLiteral("т/ч")), channel, TV3Cell::Flow, 2 * (n - 1) + 1);
        }
    }
    for (int n = 1; n <= 6; ++n)
        list.Add(QStringLiteral("T%1, C").arg(n), r.Pressed(n) && r.TBit(n), TV3Cell::Temperature, n - 1);
    // T7 is tied to no channel: its own TMode bit, or a listed code of the shown system, makes it
    // visible.
    list.Add(QStringLiteral("T7, C"),
             r.TBit(7) || (r.S1 && In(s1, {4, 5, 6, 7, 8, 10, 12, 13}))
                 || (r.S2() && In(s2, {4, 5, 7, 8, 10, 11, 12, 13})),
             TV3Cell::Temperature, 6);
    // P7 goes through Pressed(7) and so shows only with system 2.
    for (int n = 1; n <= 7; ++n)
        list.Add(QStringLiteral("P%1, ").arg(n) + GetPInfo(r.C), r.Pressed(n) && r.PBit(n), TV3Cell::Pressure, n - 1);
}

void ErrorColumns(TColumnList &list, int tab, const TRules &r)
{
    // Tab 4 reads the current-values table without the work-time columns, so those three columns
    // exist only on the archive error tabs.
    if (tab != 4) {
        const QString hms = QStringLiteral(", ") + Tr("cwHMS", QStringLiteral("ч:м:с"));
        list.Add(Tr("cwTWork", QStringLiteral("T раб")) + hms, true, TV3Cell::WorkTime);
        list.Add(Tr("cwTIdle", QStringLiteral("T прст")) + hms, true, TV3Cell::IdleTime);
        list.Add(Tr("cwTNormal", QStringLiteral("T норм")) + hms, true, TV3Cell::NormalTime);
    }
    const std::uint32_t s1 = r("System1Code"), s2 = r("System2Code");
    const std::uint32_t a1 = r("Algorithm1Code"), a2 = r("Algorithm2Code");
    const QString h = Hours();
    list.Add(QStringLiteral("-Q1") + h, r.S1 && s1 != 0, TV3Cell::ErrorTime, kQ1Neg);
    list.Add(QStringLiteral("-Q2") + h, r.S2() && s2 != 0, TV3Cell::ErrorTime, kQ1Neg + 1);
    const QString shortCircuit = Tr("cwShortCircuit", QStringLiteral("КЗ"));
    for (int n = 1; n <= 6; ++n) {
        const QString g = QStringLiteral("G%1").arg(n);
        const bool channel = r.Pressed(n) && r.VBit(n);
        // The flow limits follow the algorithm of system 2 on every channel.
        const bool limits = channel && In(a2, {2, 4});
        list.Add(g + u'>' + g + QStringLiteral("max") + h, limits, TV3Cell::ErrorTime, kGMax + n - 1);
        list.Add(g + u'<' + g + QStringLiteral("min") + h, limits, TV3Cell::ErrorTime, kGMin + n - 1);
        // The short-circuit column needs KZControl to be exactly 1.
        list.Add(g + u' ' + shortCircuit + h, channel && r("KZControl") == 1, TV3Cell::ErrorTime, kGError + n - 1);
        list.Add(g + u' ' + Tr("cwEmptyPipe", QStringLiteral("пуст")) + h, channel, TV3Cell::ErrorTime, kGEmpty + n - 1);
        // Reverse time ignores the VMode bit: naming the channel as a reverse channel is enough.
        list.Add(g + u' ' + Tr("cwReverse", QStringLiteral("рев")) + h, r.Pressed(n) && r.Rev(n), TV3Cell::ErrorTime,
                 kGRevers + n - 1);
    }
    // Both channels of the pair must be enabled.
    list.Add(QStringLiteral("dM12>dMmax") + h, r.S1 && r.VBit(1) && r.VBit(2) && In(s1, {4, 8, 13}),
             TV3Cell::ErrorTime, kM12Max);
    list.Add(QStringLiteral("dM34>dMmax") + h, r.S2() && r.VBit(3) && r.VBit(4) && In(s2, {4, 8, 13}),
             TV3Cell::ErrorTime, kM12Max + 1);
    for (int n = 1; n <= 6; ++n)
        list.Add(QStringLiteral("T%1 ").arg(n) + shortCircuit + h, r.Pressed(n) && r.TBit(n), TV3Cell::ErrorTime,
                 kTError + n - 1);
    list.Add(QStringLiteral("T7 ") + shortCircuit + h,
             r.TBit(1) || (r.S1 && !In(s1, {0, 1, 2, 3, 11})) || (r.S2() && !In(s2, {0, 1, 2, 3, 6, 9})),
             TV3Cell::ErrorTime, kTError + 6);
    list.Add(QStringLiteral("dT12<dTmin") + h, r.S1 && r.TBit(1) && r.TBit(2) && In(a1, {2, 4}), TV3Cell::ErrorTime,
             kT12Min);
    list.Add(QStringLiteral("dT34<dTmin") + h, r.S2() && r.TBit(3) && r.TBit(4) && In(a2, {2, 4}),
             TV3Cell::ErrorTime, kT12Min + 1);
    list.Add(QStringLiteral("dT56<dTmin") + h, r.S2() && r.TBit(5) && r.TBit(6) && In(a2, {2, 4}),
             TV3Cell::ErrorTime, kT12Min + 2);
    for (int n = 1; n <= 6; ++n)
        list.Add(QStringLiteral("P%1 ").arg(n) + shortCircuit + h, r.Pressed(n) && r.PBit(n), TV3Cell::ErrorTime,
                 kPError + n - 1);
    // P7 follows its PMode bit alone, whichever system is shown.
    list.Add(QStringLiteral("P7 ") + shortCircuit + h, r.PBit(7), TV3Cell::ErrorTime, kPError + 6);
}

} // namespace

// Tabs 1 to 3 get the data columns; any higher tab number gets the error columns.
QList<TGlt2V3Column> Glt2V3Columns(int tab, const TGLT3Config &config, bool system1)
{
    TColumnList list;
    list.Add(Tr("cwDateCaps", QStringLiteral("ДАТА")), true, TV3Cell::Date);
    const TRules rules(config, system1);
    if (tab <= 3)
        DataColumns(list, tab, rules);
    else
        ErrorColumns(list, tab, rules);
    return list.Take();
}
