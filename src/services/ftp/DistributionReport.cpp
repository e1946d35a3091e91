#include "services/ftp/DistributionReport.h"

#include "services/reports/Reports.h"

TRtfMaker DistributionReport(TCounterDB &db)
{
    return [&db](const TSubscriptionReport &report) {
        TReportRequest request;
        request.Meter = report.Meter;
        request.DataBase = &db;
        request.Kind = report.Kind;
        request.Scheme1 = report.Scheme1;
        request.Scheme2 = report.Scheme2;
        request.From = report.From;
        request.To = report.To;
        request.Mode = rmRtf;
        request.T5 = report.T5;
        QString file;
        return Reports().BuildCounterReport(request, file) ? file : QString();
    };
}
