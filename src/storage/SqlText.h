#pragma once

#include <QString>

// The one way a text value enters SQL text: in single quotes, with every
// apostrophe doubled, so that O'Brien stays a name and never ends the literal.
// Values of statements run many times go in as bound values instead
// (TCounterDB::UpdateIBQueryValues).
QString QuotedStr(const QString &value);
