#pragma once

#include "services/reports/Reports.h"

class QWidget;

// Runs a report a meter view asks for, in the preview; a report that could
// not be made says why in a message over view (a cancelled one says
// nothing).
void RunViewReport(QWidget *view, const TReportRequest &request);
