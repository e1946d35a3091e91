#pragma once

#include "reports/Expression.h"

#include <QVariantList>

#include <functional>

// The functions templates may call: a name, the argument counts and the
// body; names are matched without regard to case.
struct TFunctionDef {
    QString Name;
    int MinArgs;
    int MaxArgs;
    std::function<QVariant(const QVariantList &args, TEvalContext &context)> Body;
};

// Null when there is no such function.
const TFunctionDef *FindFunction(const QString &name);

// Adds a function for templates, or replaces the one of that name. The
// program registers the functions it offers its own templates here, once,
// before reports are prepared; the expression library's own functions are
// registered from the start.
void RegisterReportFunction(TFunctionDef function);
