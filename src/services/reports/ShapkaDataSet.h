#pragma once

#include "reports/DataSet.h"
#include "services/reports/ReportState.h"

// The header data set "shapka": no rows, only single values for the
// header and footer of a report — the period, the meter, units, the
// readings at the start and end of the period, the subscriber cards and a
// GLT-2 V3 meter's configuration — from what the run and the step data
// set left in the state.
class TShapkaDataSet final : public TReportDataSet {
public:
    explicit TShapkaDataSet(const TReportState &state);

    void First() override {}
    void Next() override {}
    bool Eof() override { return true; }
    // Names are compared exactly; a name it has not leaves value untouched.
    void GetValue(const QString &name, QVariant &value) override;
    bool Knows(const QString &name) const override;

private:
    const TReportState &FState;
};
