#pragma once

#include "reports/Expression.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// What a script reaches of its report: names and objects while it is
// parsed, values and properties while it runs, and where it reports a
// statement it cannot run.
class TScriptHost {
public:
    virtual ~TScriptHost() = default;
    virtual TExprScope &ScriptScope() = 0;
    virtual TEvalContext &ScriptContext() = 0;
    virtual void ScriptProblem(int line, const QString &message) = 0;
};

// A template's PascalScript, as far as templates use it: var and const
// declarations, procedures and functions with value parameters and local
// variables, assignments, if/else, begin/end, for/to/downto, while,
// repeat/until, case of constants, exit/break/continue, Inc and Dec, Set
// and Get of report variables, and the expression library. A statement
// outside that is reported once with its line and skipped; the rest runs.
class TScript {
public:
    TScript(const QString &text, TScriptHost &host);
    ~TScript();

    // Runs the main begin ... end. block.
    void RunMain();
    // Runs a procedure with Sender; false when there is none of that name.
    bool Call(const QString &procedure, const QVariant &sender);

    // Variables: while parsing, the globals and the locals of the routine
    // being parsed; while running, those of the running routine.
    bool HasVariable(const QString &name) const;
    bool ReadVariable(const QString &name, QVariant &value) const;

    int FindFunction(const QString &name) const;
    QVariant CallFunction(int index, const QVariantList &args);

    // Report variables the script sets by name (Set('x', ...)), so that
    // memos may print them.
    const QStringList &ReportVariables() const { return FReportVariables; }

    // Parser and runner, kept out of this header.
    struct TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
    QStringList FReportVariables;
};
