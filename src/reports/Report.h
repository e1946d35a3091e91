#pragma once

#include "reports/DisplayFormat.h"
#include "reports/PreparedReport.h"
#include "reports/ReportEngine.h"
#include "reports/ReportLayout.h"
#include "reports/TemplateNode.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TReportDataSet;

// One report: a template, the data sets and variables it reads, and the
// pages it was last prepared into. The report module keeps one, loads a
// template per run, points it at its data sets and prepares it; the
// preview, the exports and the designer take it from there.
class TReport {
public:
    TReport();
    ~TReport();

    // Loads a template; on failure logs why, leaves an empty report and
    // answers false. FileName becomes path either way.
    bool LoadFromFile(const QString &path);
    bool LoadFromData(const QByteArray &bytes, const QString &fileName = QString());
    // Saves the template (unknown objects and properties included).
    bool SaveToFile(const QString &path);
    // An empty template: one A4 portrait page with 10 mm margins.
    void Clear();

    // The template file, or whatever the caller calls the report; its name
    // without folder and extension titles the prepared report.
    QString FileName;

    // The template document. After changing it call TemplateChanged().
    const TTemplateNode &Template() const { return FTemplate; }
    TTemplateNode &Template() { return FTemplate; }
    void TemplateChanged();
    // The printable layout of the current template.
    std::shared_ptr<const TReportLayout> Layout() const { return FLayout; }

    // Data sets are not owned; a data set replaces one of the same name.
    void AddDataSet(TReportDataSet *dataSet);
    void RemoveDataSet(TReportDataSet *dataSet);
    const std::vector<TReportDataSet *> &DataSets() const { return FDataSets; }

    // Report variables, read as [name] or [<name>]; names are matched without
    // regard to case and take precedence over the template's own variables.
    void SetVariable(const QString &name, const QVariant &value);
    void ClearVariables() { FVariables.clear(); }

    // Lines of a detail data set that belong to the current line of its
    // master, besides the relations the template declares.
    void AddRelation(const TDataRelation &relation) { FRelations.push_back(relation); }

    TFormatSettings &FormatSettings() { return FFormat; }

    // What the template reads that the report lacks (a data set, a field)
    // or cannot parse, without preparing it.
    std::vector<TReportProblem> Check() const;

    // Prepares the pages. Answers false (with a log line) when a data set
    // fails; a template with no pages prepares to no pages.
    bool PrepareReport();
    const TPreparedReport &Prepared() const { return FPrepared; }
    // Prepares the report straight into a file of the format its extension
    // names, page by page, without keeping the pages; Prepared() stays
    // empty. On failure logs why and answers false with the reason.
    bool ExportToFile(const QString &path, QString *error = nullptr);
    // What went wrong in the last preparation or export, each once.
    const std::vector<TReportProblem> &Problems() const { return FProblems; }
    // The data sets given to the last preparation that the template does not read.
    const QStringList &UnusedDataSets() const { return FUnused; }
    QString Title() const;

private:
    TTemplateNode FTemplate;
    QString FTemplateDir;   // where linked pictures are read from
    std::shared_ptr<const TReportLayout> FLayout;
    std::vector<TReportDataSet *> FDataSets;
    QHash<QString, QVariant> FVariables;
    TEngineInput EngineInput() const;

    std::vector<TDataRelation> FRelations;
    TFormatSettings FFormat;
    TPreparedReport FPrepared;
    std::vector<TReportProblem> FProblems;
    QStringList FUnused;
};
