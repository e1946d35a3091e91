#pragma once

#include <QIcon>

// The pictures of the meter models in the hierarchy, by picture index
// (ModelIcon of a kind); a null icon for an index without one.
QIcon MeterIcon(int index);
