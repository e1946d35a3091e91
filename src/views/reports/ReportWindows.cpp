/*
 * Hooks the report module's preview and Form 2 card requests to windows parented on parent.
 */
#include "views/reports/ReportWindows.h"

#include "reports/ui/ReportUi.h"
#include "services/reports/Reports.h"
#include "views/reports/Form2Card.h"

void ShowReportWindows(TReports &module, QWidget *parent)
{
    module.OnPreview = [parent](const TPreparedReport &report) { ShowPreparedReport(report, parent); };
    module.OnCard = [parent](const PCounterData &meter, TCounterDB &db) -> std::optional<bool> {
        TrForm2 card(db, meter, parent);
        // Cancelling the card gives no answer; "Далее" gives the hourly choice.
        if (card.Execute() != 1)
            return std::nullopt;
        return card.FHour;
    };
}
