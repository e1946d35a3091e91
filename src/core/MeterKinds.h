#pragma once

#include <QString>

// Kinds of hierarchy nodes (COUNTER.TYPE).
enum TMeterKind : int {
    mkGroup = 0, mkGLT2 = 1, mkHLW3 = 2, mkRDX14 = 3, mkCalcReader = 4,
    mkGLT2K = 5, mkZMV1 = 6, mkGLT2v2 = 7, mkZMV1v2 = 8,
};

// The model name of a kind ("ГЛТ-2" …); empty for a group or an unknown kind.
QString ModelName(int kind);

// Index of the kind's picture in the list of meter pictures; -1 for none.
int ModelIcon(int kind);
