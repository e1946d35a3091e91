#include "services/ftp/DistributionReport.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

TRtfMaker DistributionReport(TCounterDB &)
{
    return [](const TSubscriptionReport &) {
        Log().Add(Tr("cmNoReportModule", QStringLiteral("Модуль отчетов недоступен.")));
        return QString();
    };
}
