#include "storage/SqlText.h"

#include <QLocale>

#include <cmath>

QString QuotedStr(const QString &value)
{
    QString text = value;
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

QString SqlFloat(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");   // SQL has no literal for NaN or infinity
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
