#pragma once

#include "reports/Expression.h"

#include <QVariantList>

// The functions templates may call. A table row names a function, its
// argument counts and its body; names are matched without regard to case.
struct TFunctionDef {
    const char *Name;
    int MinArgs;
    int MaxArgs;
    QVariant (*Body)(const QVariantList &args, TEvalContext &context);
};

// Null when there is no such function.
const TFunctionDef *FindFunction(const QString &name);
