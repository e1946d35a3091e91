#pragma once

#include <QString>

#include <functional>

class QMenu;
class TCounterDB;

// Rebuilds the language menu from the languages found and selects the one
// named `name`: it becomes the stored setting (OPT and GLT2INFO are written
// when db is given), its lines are loaded and its entry ticked. Every found
// file of that name is selected in turn, so the last one stays loaded.
// Answers whether one was found; otherwise the loaded lines stay in force.
// Picking an entry calls onPick with the entry's caption.
bool SetLang(TCounterDB *db, QMenu *menu, const QString &name,
             const std::function<void(const QString &)> &onPick);
