#pragma once

#include "reports/DisplayFormat.h"
#include "reports/PreparedReport.h"

#include <QDateTime>
#include <QHash>

#include <memory>
#include <vector>

class TReportDataSet;

struct TEngineInput {
    std::vector<TReportDataSet *> DataSets;
    QHash<QString, QVariant> Variables;   // by lower-case name
    TFormatSettings Format;
    QString Title;
    QDateTime Now;   // what Date, Time and Now print; the current time when invalid
};

// Prepares a layout into pages: report title, page headers and footers on
// every page, master bands over their data sets with headers, groups,
// details and footers, the report summary; stretching memos; aggregates;
// the total page count in a second pass when the template prints it.
// Expression errors print in their memo and are logged; a data set's own
// exception passes through. The engine needs a QGuiApplication for fonts.
TPreparedReport PrepareLayout(const std::shared_ptr<const TReportLayout> &layout, const TEngineInput &input);
