#pragma once

#include "services/http/HttpServer.h"

class TCounterDB;

// The report page's reports, made by the program's report module: the
// template of the meter's subscriber card over the days asked, daily data.
TReportFileMaker HttpReport(TCounterDB &db);
