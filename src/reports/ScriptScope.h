#pragma once

// What the script parser needs besides its grammar: the names a script
// sees, its text without comments, the starting value of a declared type.

#include "reports/ScriptAst.h"

bool IsWordChar(QChar c);

// Comments become blanks (line breaks stay, so that lines keep their
// numbers); strings stay as they are.
QString StripComments(const QString &text);

// What a variable of the named type holds before it is set.
QVariant DefaultOf(const QString &type);

// Names the script sees while one of its parts is parsed: the locals of the
// routine, the globals, the routines, then the report's own names.
class TScriptScope final : public TExprScope {
public:
    explicit TScriptScope(TScript::TImpl &impl) : FImpl(impl), FHost(impl.Host.ScriptScope()) {}

    TReportDataSet *FindDataSet(const QString &name) override { return FHost.FindDataSet(name); }
    TReportDataSet *FindField(const QString &dataSet, const QString &field) override
    {
        return FHost.FindField(dataSet, field);
    }
    int AddAggregate(TAggKind kind, TExprPtr expr, const QString &band, int flags) override
    {
        return FHost.AddAggregate(kind, std::move(expr), band, flags);
    }
    bool FindObject(const QString &name, QVariant &object) override { return FHost.FindObject(name, object); }
    bool IsVariable(const QString &name) override;
    int FindScriptFunction(const QString &name) override;

private:
    TScript::TImpl &FImpl;
    TExprScope &FHost;
};
