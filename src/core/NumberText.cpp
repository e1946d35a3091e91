#include "core/NumberText.h"

#include "core/Settings.h"

#include <QLocale>

#include <cmath>

namespace {

QString Format(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};   // a missing value (NaN) shows as nothing, not as a number

    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;   // half away from zero
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);   // "#,##0" groups always
    return locale.toString(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}

} // namespace

QString FormatF(double value)
{
    return Format(value, Opt().fTruncall);
}

QString FormatE(double value)
{
    return Format(value, Opt().eTruncall);
}

QString SecondsToText(std::uint64_t seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString PadNumber10(std::uint64_t number)
{
    return QStringLiteral("%1").arg(number, 10, 10, QLatin1Char('0'));
}
