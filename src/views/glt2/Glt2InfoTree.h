#pragma once

#include "protocols/glt2/Glt2Config.h"

#include <QList>
#include <QString>

// What the parameter tree of a GLT-2 view shows of its configuration block.
struct TInfoNode {
    QString Text;
    QList<TInfoNode> Children;
};

// The nodes of the parameter tree, top level first.
QList<TInfoNode> Glt2InfoTree(const TGLT2Config &config);

// The execution (scheme) names of system 1 and system 2; "?" when unknown.
QString ExecutionName1(int modif);
QString ExecutionName2(int modif);

// The scheme line: both execution names and the formulas of both systems.
QString SchemeText(const TGLT2Config &config);
