#pragma once

#include "reports/DataSet.h"
#include "services/reports/ArchiveRows.h"
#include "services/reports/ReportValues.h"

#include <vector>

// The error data set "errors": one line per step of the run's period with
// the error times (H4, H5, HQ1MAX …, H6, H7) the meter's daily error
// archive counted that day. A step without a row is an empty line.
class TErrorsDataSet final : public TReportDataSet {
public:
    explicit TErrorsDataSet(TReportState &state);

    void First() override;
    void Next() override;
    bool Eof() override;
    void GetValue(const QString &name, QVariant &value) override;
    bool Knows(const QString &name) const override;

private:
    void Step();

    TReportState &FState;
    TValueRules FRules;
    std::vector<TErrorRow> FRows;
    size_t FRow = 0;
    QDateTime FCalc;
    QString FReportDate;
    bool FEmptyLine = false;
    std::array<double, kErrorSlots> frRazrs{};   // the matched row's values
};
