#pragma once

#include "reports/DataSet.h"
#include "services/reports/ArchiveRows.h"
#include "services/reports/ReportValues.h"

#include <vector>

// The step data set "kanal1": one line per day (per hour in an hourly run)
// of the run's period, each the consumption, temperatures, pressures and
// working times of its step from the archive row of the step and the row
// before it. A step without a row is an empty line (numbers 0, "-" as its
// error codes). It also leaves the period's first, latest and current
// readings for the header ("before", "after", "realR").
class TKanal1DataSet final : public TReportDataSet {
public:
    explicit TKanal1DataSet(TReportState &state);

    void First() override;
    void Next() override;
    bool Eof() override;
    void GetValue(const QString &name, QVariant &value) override;
    bool Knows(const QString &name) const override;

private:
    void LoadCurrentReading();
    void Step();
    const TSlotValues &Row() const;
    bool Exhausted() const { return FRow >= FRows.size(); }
    // Converted readings of the row under the cursor (before, after).
    TSlotValues Readings(const TStepRow &row) const;
    QVariant Value(const QString &name) const;
    double Raw(int slot) const;
    double Counter(int slot, bool subtract) const;
    double WorkingHours() const;

    TReportState &FState;
    TValueRules FRules;
    std::vector<TStepRow> FRows;
    size_t FRow = 0;               // the cursor; FRows.size() past the last row
    QDateTime FCalc;               // the step that Next prepares
    QString FReportDate, FReportRealDate;
    bool FFirstStep = true;        // the cursor row is its own predecessor
    bool FEmptyLine = false;       // the step has no row
    bool FAfterStale = true;
    TSlotValues frRazrs{};         // raw values of the step's predecessor
};

// Caption of a step: its hour ("14:00" for 13:00) in the hourly water
// meter report, else its day and the next ("05-06.03.2024").
QString StepCaption(const QDateTime &step, bool hours);
