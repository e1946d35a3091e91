#include "services/http/HttpReport.h"

#include "services/reports/Reports.h"

namespace {

// The report kind whose template is the one chosen in the meter's card.
constexpr int kCardReport = 3;

} // namespace

TReportFileMaker HttpReport(TCounterDB &db)
{
    return [&db](const PCounterData &meter, const QDate &from, const QDate &to, int mode) {
        TReportRequest request;
        request.Meter = meter;
        request.DataBase = &db;
        request.Kind = kCardReport;
        request.From = from;
        request.To = to;
        request.Mode = mode;
        request.T5 = QStringLiteral("0");
        QString file;
        return Reports().BuildCounterReport(request, file) ? file : QString();
    };
}
