/*
 * Maps report kind numbers to their configuration, template and title suffix, and works out a
 * run's period from the chosen dates. ReportKind finds a kind's row, TitleSuffix and KindTemplate
 * read that row, and ReportPeriod sets the accumulation and calculation bounds that the data sets
 * step through.
 */
#include "services/reports/ReportKinds.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "services/reports/ReportState.h"

#include <iterator>

namespace {

using C = TTemplateChoice;

// Kind numbers of the water meter day and month reports, whose periods shift in a real
// calculation.
constexpr int kWaterDay = 4, kWaterMonth = 5;

// clang-format off
constexpr TReportKind kKinds[] = {
//   kind config          template choice  file               title suffix: key, default
    {0,  rcSystem1,     C::T5Choice,  "glt2k1.fr3",     "rpContour1",  " контур 1"},
    {1,  rcSystem2,     C::Fixed,     "glt2k2.fr3",     "rpContour2",  " контур 2"},
    {2,  rcSystems12,   C::Fixed,     "glt2k12.fr3",    "rpContour12", " контур 1 и 2"},
    {3,  rcForm2,       C::Form2Card, "glt2f2A1.fr3",   nullptr,       ""},
    {4,  rcWaterHours,  C::Fixed,     "vodomers1.fr3",  nullptr,       ""},
    {5,  rcWaterMonths, C::Fixed,     "vdreestr.fr3",   nullptr,       ""},
    {6,  rcWaterMonths, C::Fixed,     "glt2year.fr3",   nullptr,       ""},
    // Both systems: a ZMV-1 card's report never takes the variant of the run before.
    {54, rcNone,        C::Zmv1Card,  "",               nullptr,       ""},
};
// clang-format on

} // namespace

const TReportKind *ReportKind(int kind)
{
    // -1 stands for kind 0; a kind not in the table gives nullptr.
    if (kind == -1)
        kind = 0;
    for (const TReportKind &row : kKinds)
        if (row.Kind == kind)
            return &row;
    return nullptr;
}

QString TitleSuffix(const TReportKind &kind)
{
    return kind.SuffixKey ? Tr(kind.SuffixKey, QString::fromUtf8(kind.SuffixDefault)) : QString();
}

QString KindTemplate(const TReportKind &kind, bool hasT5)
{
    QString file = QLatin1String(kind.Template);
    // The suffix goes before the four-character ".fr3", so "glt2k1.fr3" becomes "glt2k1t5.fr3".
    if (kind.Choice == C::T5Choice && hasT5)
        file.insert(file.size() - 4, QStringLiteral("t5"));
    return file;
}

TReportPeriod ReportPeriod(int kind, const QDate &from, const QDate &to, bool realCalc)
{
    const QDateTime s = WallTime(from), e = WallTime(to);
    TReportPeriod p;
    // In a real calculation the water day report ends an hour later: for a to at 00:00,
    // accumulation ends at 01:00 that day and calculation at 01:00 of the next day. The month
    // report moves both ends on by a day.
    if (realCalc && kind == kWaterDay) {
        p.dtPOAccum = e.addSecs(3600);
        p.dtCalcEnd = e.addDays(1).addSecs(3600);
    } else if (realCalc && kind == kWaterMonth) {
        p.dtPOAccum = e.addDays(1);
        p.dtCalcEnd = e.addDays(2);
    } else {
        p.dtPOAccum = e;
        p.dtCalcEnd = e.addDays(1);
    }
    p.dtPOAccumReal = p.dtPOAccum;
    p.dtSAccum = p.dtSAccumReal = p.dtCalcBegin = s;
    return p;
}
