/*
 * Doubles each apostrophe, then quotes: O'Brien becomes 'O''Brien'.
 */
#include "storage/SqlText.h"

QString QuotedStr(const QString &value)
{
    QString text = value;
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}
