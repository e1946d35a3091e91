#pragma once

#include <QString>

#include <functional>

class TCounterDB;
class TReport;

// Where the designer saves a template: the database its template rows are
// in, the family a new template joins, and how a new template's name is
// asked for (empty when the user cancels).
struct TDesignTarget {
    TCounterDB *DataBase = nullptr;
    int ReportType = 1;
    std::function<QString()> AskName;
};

// The designer's save handler. A template with a name in the templates
// folder is saved under it; a new one (or "save as") asks for a name, is
// saved as that name made a file name (SanitizeReportName) and recorded in
// REPORTS under the name as typed. Answers whether it was saved; a name
// left empty saves nothing.
bool frxDesigner1SaveReport(TReport &report, bool saveAs, const TDesignTarget &target);
