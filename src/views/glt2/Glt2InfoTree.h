#pragma once

#include "protocols/glt2/Glt2Config.h"
#include "views/InfoNode.h"

// The execution lines of the parameter tree, from the execution codes of
// system 1 and system 2.
struct TExecutionLines {
    QString (*System1)(int modif);
    QString (*System2)(int modif);
};
// Those of a GLT-2: "Исполнение " and the execution name.
TExecutionLines Glt2ExecutionLines();

// What the parameter tree of a GLT-2 view shows of its configuration block,
// top level first.
QList<TInfoNode> Glt2InfoTree(const TGLT2Config &config, const TExecutionLines &lines = Glt2ExecutionLines());

// The execution (scheme) names of system 1 and system 2; "?" when unknown.
QString ExecutionName1(int modif);
QString ExecutionName2(int modif);

// The scheme line: both execution names and the formulas of both systems.
QString SchemeText(const TGLT2Config &config);
