#include "services/glt2v3/Glt2V3CellText.h"

#include "core/DateText.h"
#include "core/NumberText.h"
#include "services/glt2v3/Glt2V3Units.h"

namespace {

bool IsCurrentTab(int tab) { return tab == 1 || tab == 4; }

// The counter a column reads: an energy, a volume or mass, or the reverse
// counter the configuration gives the column's channel (none: it shows 0).
struct TCounterPick {
    bool energy = false;
    bool none = false;
    int index = 0;
};

TCounterPick Pick(const TGlt2V3Column &column, const TGLT3Config &config)
{
    if (column.Cell == TV3Cell::Energy)
        return {true, false, column.Index};
    if (column.Cell == TV3Cell::Counter)
        return {false, false, column.Index};
    const std::uint32_t n = std::uint32_t(column.Index);
    const int mass = column.Mass ? kV3Masses : 0;
    if (config.Field("Rev1Number") == n)
        return {false, false, mass + kV3Rev1};
    if (config.Field("Rev2Number") == n)
        return {false, false, mass + kV3Rev1 + 1};
    return {false, true, 0};
}

double Raw(const TCounterPick &pick, const TGlt2V3Row &row) { return pick.energy ? row.E[pick.index] : row.V[pick.index]; }

// A stored counter in display units: energy by the device's unit, volumes
// and masses from litres and kilograms.
double Scaled(const TCounterPick &pick, double value, const TGLT3Config &config)
{
    return pick.energy ? ConvertEnergy(value, config) : value / 1000;
}

double NotBelowZero(double value) { return value <= 0 ? 0 : value; }

double CurrentValue(const TGlt2V3Column &column, const TGlt2V3Row &row, const TGlt2V3CellContext &c)
{
    double value;
    if (column.Cell == TV3Cell::Flow) {
        value = row.Flow[column.Index] / 1000;
    } else {
        const TCounterPick pick = Pick(column, c.Config);
        if (pick.none)
            return 0;
        value = Scaled(pick, Raw(pick, row), c.Config);
    }
    return c.Plain ? value : NotBelowZero(value);
}

QString ErrorTimeText(const TGlt2V3Column &column, const TGlt2V3Cells &cells, const TGlt2V3CellContext &c)
{
    const TGlt2V3Row &cur = cells.Cur, &below = cells.Below;
    const auto delta = [&](int i) { return std::uint32_t(cur.Work[std::size_t(i)] - below.Work[std::size_t(i)]); };
    const std::uint32_t period = c.Tab == 5 ? 86400 : 3600;
    switch (column.Cell) {
    case TV3Cell::ErrorTime:
        if (c.Tab == 4)
            return QString::number(cur.Times[column.Index]);
        return QString::number(int(cur.Times[column.Index]) - int(below.Times[column.Index]));
    case TV3Cell::IdleTime:
        return SecondsToText(delta(kV3Idle));
    case TV3Cell::WorkTime: {
        std::uint32_t idle = delta(kV3Idle);
        while (idle > period)
            idle -= period;
        return SecondsToText(period - idle);
    }
    default:
        return SecondsToText(delta(c.System1 ? kV3WorkNormal1 : kV3WorkNormal1 + 1));
    }
}

} // namespace

double Glt2V3ArchiveValue(const TGlt2V3Column &column, const TGlt2V3Cells &cells, const TGlt2V3CellContext &c)
{
    const TCounterPick pick = Pick(column, c.Config);
    if (pick.none)
        return 0;
    if (c.Plain)
        return Scaled(pick, Raw(pick, cells.Cur), c.Config) - Scaled(pick, Raw(pick, cells.Below), c.Config);
    const double end = Raw(pick, cells.Next);
    const double growth = c.Cumulative ? end : end - Raw(pick, cells.Cur);
    return growth <= 0 ? 0 : Scaled(pick, growth, c.Config);
}

QString Glt2V3CellText(const TGlt2V3Column &column, const TGlt2V3Cells &cells, const TGlt2V3CellContext &c)
{
    switch (column.Cell) {
    case TV3Cell::Date:
        return DateToSQL(cells.Date);
    case TV3Cell::Temperature:
        return FormatF(cells.Cur.T[column.Index]);
    case TV3Cell::Pressure: {
        const double pressure = ConvertPressure(cells.Cur.P[column.Index], c.Config);
        return FormatE(IsCurrentTab(c.Tab) ? pressure * 1000 : pressure);
    }
    case TV3Cell::ErrorTime:
    case TV3Cell::WorkTime:
    case TV3Cell::IdleTime:
    case TV3Cell::NormalTime:
        return ErrorTimeText(column, cells, c);
    default:
        return FormatE(IsCurrentTab(c.Tab) ? CurrentValue(column, cells.Cur, c) : Glt2V3ArchiveValue(column, cells, c));
    }
}
