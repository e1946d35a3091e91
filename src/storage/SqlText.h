#pragma once

#include <QString>

// The one way a text value enters SQL text: in single quotes, with every
// apostrophe doubled, so that O'Brien stays a name and never ends the literal.
QString QuotedStr(const QString &value);

// A number with fractions as SQL text: "." as decimal separator whatever the
// locale, the shortest text that reads back as the same double; NaN and
// infinities, which SQL cannot write, as 0.
QString SqlFloat(double value);
