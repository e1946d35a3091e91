#include "services/reports/ErrorsDataSet.h"

#include "services/reports/Kanal1DataSet.h"

#include <cmath>

namespace {

int ErrorSlot(const QString &name)
{
    const auto &names = ErrorSlotNames();
    for (int i = 0; i < kErrorSlots; ++i)
        if (name == QLatin1String(names[i]))
            return i;
    return -1;
}

QStringList FieldNames()
{
    QStringList names{QStringLiteral("DT"), QStringLiteral("HQ5MAX"), QStringLiteral("HQ5MIN")};
    for (const char *name : ErrorSlotNames())
        names << QLatin1String(name);
    return names;
}

} // namespace

TErrorsDataSet::TErrorsDataSet(TReportState &state) : TReportDataSet(QStringLiteral("errors"), FieldNames()), FState(state)
{
}

bool TErrorsDataSet::Knows(const QString &name) const { return Fields().contains(name); }

// The step data set's arrays stay as they are: the header reads them after
// this data set has printed too.
void TErrorsDataSet::First()
{
    FState.rTable = 2;
    FEmptyLine = false;
    frRazrs.fill(0);
    const TChannelScale scale = LoadErrorDivisors(*FState.FDataBase, FState.FData->ID);
    FState.ErrorCodes = scale.Codes;
    FRules = TValueRules::Of(FState, scale.Divisors);
    FRows = LoadErrorRows(*FState.FDataBase, *FState.FData, FState.dtSAccum, FState.dtPOAccum.addDays(1));
    FRow = 0;
    FCalc = FState.dtCalcBegin;
    Step();
}

void TErrorsDataSet::Step()
{
    FReportDate = StepCaption(FCalc, false);
    const bool hourly = FState.FHour;
    if (FRow < FRows.size()) {
        const TErrorRow &row = FRows[FRow];
        frRazrs = row.Values;
        FEmptyLine = !(row.DT.date() == FCalc.date() && (!hourly || row.DT.time().hour() == FCalc.time().hour()));
        if (!FEmptyLine)
            ++FRow;
    } else {
        FEmptyLine = true;
    }
    FCalc = hourly ? FCalc.addSecs(3600) : FCalc.addDays(1);
}

void TErrorsDataSet::Next() { Step(); }

bool TErrorsDataSet::Eof() { return FCalc > FState.dtCalcEnd; }

void TErrorsDataSet::GetValue(const QString &name, QVariant &value)
{
    if (name == u"DT") {
        value = FReportDate;
    } else if (name == u"HQ5MAX" || name == u"HQ5MIN") {
        value = 0;
    } else if (const int slot = ErrorSlot(name); slot >= 0) {
        // The day's time is the growth from its row to the row after it; the
        // last row has none to grow to.
        const double now = FRow < FRows.size() ? FRows[FRow].Values[slot] : std::nan("");
        // Times, not energies: no energy conversion, whatever the slot's number.
        const double v = CounterGrowth(FRules, slot, slot, false, FEmptyLine, frRazrs[slot], now);
        value = std::isnan(v) ? QVariant() : QVariant(v);
    }
}
