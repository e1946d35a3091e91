#pragma once

#include "reports/ReportLayout.h"
#include "reports/TemplateNode.h"

// Reads the printable layout of a template document. Objects and bands of
// unknown classes are skipped, one log line per class; properties that do not
// affect printing are kept in the document and listed in one log line; an
// embedded script is reported as not executed. baseDir is the template's
// folder: a picture's file link is only read from inside it.
TReportLayout ReadLayout(const TTemplateNode &root, const QString &baseDir = QString());

// The band kind of a template class, or false when it is not a band.
bool BandKindOf(const QString &className, TBandKind &kind);
QString BandClassName(TBandKind kind);
