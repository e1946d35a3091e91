#pragma once

#include "reports/ReportLayout.h"

#include <QString>
#include <QVariant>

// The spreadsheet number format that shows a value as the memo's display
// format does: "%2.2n" is "#,##0.00", a FormatFloat mask stays itself, a
// date pattern has its minutes ("nn") and quotes rewritten. Hidden zeros
// become an empty zero section.
QString ExcelNumberFormat(const TDisplayFormat &format, const QVariant &value, bool hideZeros);
