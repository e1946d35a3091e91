#include "services/reports/YearDataSets.h"

#include "core/Settings.h"

TGlt2V3YearData &TYearFigures::Data()
{
    if (!FData)
        FData.emplace(*FState.FDataBase, FState.FData->ID, FState.dtSAccum.date(), FState.dtPOAccum.date(),
                      Opt().NarItog);
    return *FData;
}

TYearDataSet::TYearDataSet(TYearFigures &figures, TPart part)
    : TReportDataSet(part == Figures ? QStringLiteral("yearData") : QStringLiteral("yearDataErrors"),
                     part == Figures ? TGlt2V3YearData::YearNames() : QStringList{QStringLiteral("TON")}),
      FFigures(figures), FPart(part)
{
}

void TYearDataSet::GetValue(const QString &name, QVariant &value)
{
    if (FPart == Figures)
        FFigures.Data().YearValue(name, value);
    else
        FFigures.Data().ErrorValue(name, value);
}

bool TYearDataSet::Knows(const QString &name) const
{
    return (FPart == Figures ? TGlt2V3YearData::YearNames() : TGlt2V3YearData::ErrorNames()).contains(name);
}
