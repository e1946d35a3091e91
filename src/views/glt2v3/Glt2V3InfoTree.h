#pragma once

#include "protocols/glt2v3/Glt3Config.h"
#include "views/InfoNode.h"

// What the parameter tree of a GLT-2 V3 or ZMV-1 v2 view shows of its
// configuration, top level first.
QList<TInfoNode> Glt2V3InfoTree(const TGLT3Config &config);
