#include "services/StoredNumber.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <cmath>

QVariant StoredNumber(double value, const TCounterData &meter, const QString &column, const QDateTime &date)
{
    if (std::isfinite(value))
        return value;
    Log().Add(Tr("cwNotANumber", QStringLiteral("Прибор \"%1\": %2 за %3 не число (%4), значение не записано."))
                  .arg(meter.name, column, DateToSQL(date), QString::number(value)));
    return {};
}
