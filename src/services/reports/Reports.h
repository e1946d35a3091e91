#pragma once

#include "core/CounterData.h"
#include "protocols/glt2v3/Glt3Config.h"
#include "reports/Report.h"
#include "services/reports/ErrorsDataSet.h"
#include "services/reports/Kanal1DataSet.h"
#include "services/reports/ShapkaDataSet.h"
#include "services/reports/YearDataSets.h"

#include <QDate>
#include <QMutex>

#include <atomic>
#include <functional>
#include <optional>

class TCounterDB;
struct TReportKind;

// What a run does with the prepared report.
enum TReportMode : int {
    rmPrepare = 0,    // nothing more (any value other than those below)
    rmPreview = 1,    // the preview, from which the user prints or exports
    rmWorkbook = 2,   // an XLSX workbook in the exports folder
    rmRtf = 3,
    rmPdf = 4,
};

// One report of one meter over the days From to To.
struct TReportRequest {
    PCounterData Meter;
    TCounterDB *DataBase = nullptr;
    int Kind = 0;                 // the report kind (ReportKinds.h)
    bool PeriodValid = true;      // false: the caller's period is not set
    QString Scheme1 = QStringLiteral("-"), Scheme2 = QStringLiteral("-");
    QDate From, To;
    int Mode = rmPreview;
    QString T5;                   // the T5 text of a subscription
    bool Hourly = false;
    // A GLT-2 V3 meter's configuration; without one the run loads the
    // stored one, so that no caller's energies print as 0.
    std::optional<TGLT3Config> Config;
    // Where to write instead of the exports folder, in the format of its
    // extension (.pdf, .xlsx, .rtf, .html).
    QString OutFile;
};

// The report module: the one report the runs prepare, its data sets, and
// the runs themselves. A run may come from the main thread (views, the
// main window) and from a distribution thread; runs are serialised by the
// module's lock. Only a run with the preview asks the windows anything
// (through the hooks below), so runs that write files need none.
class TReports {
public:
    TReports();
    TReports(const TReports &) = delete;
    TReports &operator=(const TReports &) = delete;

    // Shows a prepared report modally (the preview window).
    std::function<void(const TPreparedReport &)> OnPreview;
    // The subscriber card of a Form 2 report in the preview: the hourly
    // check as the user left it, none when the user cancelled.
    std::function<std::optional<bool>(const PCounterData &meter, TCounterDB &db)> OnCard;

    // One report run. On return FileName holds the report's title (preview)
    // or the file written. False when no report was made: the reason is
    // logged and given in error (empty when the user cancelled).
    bool BuildCounterReport(const TReportRequest &request, QString &FileName, QString *error = nullptr);
    // The run of a GLT-2K meter: its one template, the days of its daily
    // archive; Kind, Hourly and Config of the request play no part.
    bool BuildGlt2KReport(const TReportRequest &request, QString &FileName, QString *error = nullptr);

    // Whether a run is under way (the minute clock pauses meanwhile).
    bool Running() const { return FRunning > 0; }

    // The data sets, for the designer's lists of fields.
    std::vector<TReportDataSet *> DataSets();
    // What the last run left for its data sets, and its template file.
    const TReportState &State() const { return FState; }
    const QString &TemplateFile() const { return FTemplateFile; }

private:
    struct TPlan;
    bool Run(const TReportRequest &request, const TPlan &plan, QString &FileName, QString *error);
    bool Fail(const QString &reason, QString *error);
    bool Validate(const TReportRequest &request, QString *error);
    void StartState(const TReportRequest &request, const TPlan &plan);
    bool FitPeriod(const TReportRequest &request, const TPlan &plan, QString *error);
    bool ChooseTemplate(const TPlan &plan, QString &file, QString *error);
    bool LoadTemplate(const QString &file, const QString &title, QString *error);
    bool Output(const TReportRequest &request, const QString &title, QString &FileName, QString *error);

    QMutex FLock;
    std::atomic<int> FRunning{0};
    TReportState FState;
    TShapkaDataSet shapka;
    TKanal1DataSet kanal1;
    TErrorsDataSet errors;
    TYearFigures FYearFigures;
    TYearDataSet yearData;
    TYearDataSet yearDataErrors;
    TReport frxReport1;
    QString FTemplateFile;
};

// The program's report module.
TReports &Reports();

// The stored configuration block of a GLT-2 V3 meter; none for another
// kind or without a block.
std::optional<TGLT3Config> StoredV3Config(TCounterDB &db, const TCounterData &meter);
