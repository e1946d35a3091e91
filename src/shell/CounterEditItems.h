#pragma once

#include <Qt>

// What the items of the hierarchy editor keep besides their name.
enum TCounterEditRole : int {
    ceIdRole = Qt::UserRole + 1,
    ceKindRole,
    ceNumberRole,
    ceNameRole,   // the name as stored, to tell an edit from no change
};
