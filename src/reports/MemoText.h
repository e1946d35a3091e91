#pragma once

#include "reports/ReportLayout.h"

#include <QString>

#include <vector>

// A memo's text cut into literal text and [expressions]. An expression may
// carry its own display format after a blank: [<x> #n%2.2f], [<d>
// #ddd.mm.yyyy], [<b> #bнет,да].
struct TMemoPart {
    bool IsExpression = false;
    QString Text;   // the literal text, or the expression's source
    bool HasFormat = false;
    TDisplayFormat Format;
};

// Nested delimiters pair up; delimiters inside quotes do not count; an
// unclosed expression stays literal text.
std::vector<TMemoPart> SplitMemoText(const QString &text, const QString &open = QStringLiteral("["),
                                     const QString &close = QStringLiteral("]"));
