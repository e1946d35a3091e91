#pragma once

// The parsed form of a template's script, shared by its parser
// (ScriptParser.cpp) and its runner (Script.cpp).

#include "reports/Script.h"

#include <QHash>

#include <memory>
#include <vector>

struct TScriptStatement;
using TStatementPtr = std::unique_ptr<TScriptStatement>;

struct TScriptStatement {
    enum class Kind { Nothing, Block, Assign, Call, If, While, Repeat, For, Case, Exit, Break, Continue, Inc };
    Kind Type = Kind::Nothing;
    int Line = 0;
    TExprPtr Target;   // Assign, Inc, For: the variable or property
    TExprPtr Expr;     // the value, condition, call, selector or start
    TExprPtr Limit;    // For: the end; Inc: the amount (null: 1)
    bool Down = false; // For: downto; Inc: Dec
    std::vector<TStatementPtr> Body;   // Block: the statements; If: then, else; loops: the body
    // Case: the labels of each branch; the branch is Body[i], the else part Body.back() when longer.
    std::vector<std::vector<TExprPtr>> Labels;
};

struct TScriptVariable {
    QString Name;
    QVariant Initial;
};

struct TScriptRoutine {
    QString Name;
    QStringList Parameters;
    std::vector<TScriptVariable> Locals;
    bool IsFunction = false;
    TStatementPtr Body;
};

struct TScript::TImpl {
    TScriptHost &Host;
    std::vector<TScriptVariable> GlobalDefs;
    std::vector<TScriptRoutine> Routines;
    TStatementPtr Main;

    // While running.
    QHash<QString, QVariant> Globals;   // by lower-case name
    std::vector<QHash<QString, QVariant>> Frames;
    qint64 Steps = 0;
    // While parsing: the locals of the routine being parsed.
    const TScriptRoutine *Parsing = nullptr;

    explicit TImpl(TScriptHost &host) : Host(host) {}

    void Parse(const QString &text, QStringList &reportVariables);
    int RoutineIndex(const QString &name) const;
};

// Function indexes past the routines: Set and Get of report variables.
enum : int { kScriptSet = 1 << 20, kScriptGet };
