#pragma once

#include "reports/DataSet.h"
#include "services/glt2v3/Glt2V3YearData.h"
#include "services/reports/ReportState.h"

#include <optional>

// The yearly figures of the run's GLT-2 V3 meter, shared by the two data
// sets that read them: made on the first value a run asks for, so that
// each month is read once a run.
class TYearFigures {
public:
    explicit TYearFigures(const TReportState &state) : FState(state) {}

    // A new run: what the last one read is not this one's.
    void Reset() { FData.reset(); }
    TGlt2V3YearData &Data();

private:
    const TReportState &FState;
    std::optional<TGlt2V3YearData> FData;
};

// "yearData" (volumes, temperatures and pressures per month, day and year,
// and the channel legend) and "yearDataErrors" (working and error times of
// the month the period starts in): no rows, only values.
class TYearDataSet final : public TReportDataSet {
public:
    enum TPart { Figures, Errors };
    TYearDataSet(TYearFigures &figures, TPart part);

    void First() override {}
    void Next() override {}
    bool Eof() override { return true; }
    void GetValue(const QString &name, QVariant &value) override;
    bool Knows(const QString &name) const override;

private:
    TYearFigures &FFigures;
    TPart FPart;
};
