#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Where a report kind's template comes from.
enum class TTemplateChoice {
    Fixed,       // the file named
    T5Choice,    // the file with "t5" before ".fr3" when the meter measures T5
    Form2Card,   // the template of the meter's GLT-2 card, else the file named
    Zmv1Card,    // the template of the meter's ZMV-1 card; none without one
};

// One report kind of the per-meter runs (the integer a form selector or a
// subscription gives).
struct TReportKind {
    int Kind;
    int Config;   // the report variant the header and the captions read
    TTemplateChoice Choice;
    const char *Template;
    const char *SuffixKey;   // what the preview's title ends with; null for nothing
    const char *SuffixDefault;
};

// The row of a kind; -1 (nothing chosen in a form selector) is kind 0;
// null for a kind no report has.
const TReportKind *ReportKind(int kind);

// The preview title's ending of a kind (" контур 1"), empty for none.
QString TitleSuffix(const TReportKind &kind);

// The template file of a kind for a meter with or without a T5 channel
// (the cards' templates are looked up by the run).
QString KindTemplate(const TReportKind &kind, bool hasT5);

// The dates of a run over the days from to to.
struct TReportPeriod {
    QDateTime dtSAccum, dtPOAccum;           // first and last archive day
    QDateTime dtSAccumReal, dtPOAccumReal;   // as asked
    QDateTime dtCalcBegin, dtCalcEnd;        // the steps, and where they end
};
// With RealCalc the water meter reports of kinds 4 and 5 end an hour or a
// day later, where the meter's archive closes the last day.
TReportPeriod ReportPeriod(int kind, const QDate &from, const QDate &to, bool realCalc);
