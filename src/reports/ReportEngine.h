#pragma once

#include "reports/DisplayFormat.h"
#include "reports/PreparedReport.h"
#include "reports/RunLog.h"

#include <QDateTime>
#include <QHash>

#include <memory>
#include <vector>

class TReportDataSet;

struct TEngineInput {
    std::vector<TReportDataSet *> DataSets;
    QHash<QString, QVariant> Variables;   // by lower-case name
    std::vector<TDataRelation> Relations; // besides the template's own
    TFormatSettings Format;
    QString Title;
    QDateTime Now;   // what Date, Time and Now print; the current time when invalid
    qint64 MaxPages = 20000;   // a runaway data set or template stops here
};

struct TEngineResult {
    qint64 Pages = 0;
    bool SinkFailed = false;   // the sink refused a page: the run stopped there
    std::vector<TReportProblem> Problems;
    // Given data sets that nothing in the template reads (the report module
    // gives all of its own to every template; a caller that gives only what
    // the template asks for may treat these as a mistake).
    QStringList UnusedDataSets;
    std::shared_ptr<const TViewStyles> Styles;
};

// Prepares a layout page by page into a sink: report title, page headers
// and footers on every page, master bands over their data sets (filtered,
// related to their masters, in columns) with headers, groups, details and
// footers, child bands and subreports, the report summary; stretching
// memos; aggregates; highlights; the template's script and its events.
// When the template prints the page count, a first pass counts the pages.
// Expression errors print in their memo; problems are logged once and
// answered; a data set's own exception passes through. The engine needs a
// QGuiApplication for fonts.
TEngineResult RunEngine(const std::shared_ptr<const TReportLayout> &layout, const TEngineInput &input, TPageSink &sink);

// What the template asks of the input and does not find (data sets,
// fields) and what of it does not parse, found without printing a page and
// without reading the data sets' rows.
std::vector<TReportProblem> CheckLayout(const std::shared_ptr<const TReportLayout> &layout, const TEngineInput &input);

// The same, keeping the pages.
TPreparedReport PrepareLayout(const std::shared_ptr<const TReportLayout> &layout, const TEngineInput &input,
                              std::vector<TReportProblem> *problems = nullptr, QStringList *unused = nullptr);
