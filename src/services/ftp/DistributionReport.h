#pragma once

#include "services/ftp/BuildAllReports.h"

class TCounterDB;

// The distribution's reports, made by the program's report module as RTF
// files in the exports folder.
TRtfMaker DistributionReport(TCounterDB &db);
