#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TCounterDB;

// The questions and notices of a dialog: message boxes over its window
// unless a test puts something else in their place.
struct TPrompt {
    // OK or Cancel; true for OK.
    std::function<bool(const QString &text, const QString &title)> Confirm;
    std::function<void(const QString &text, const QString &title)> Inform;
    std::function<void(const QString &text, const QString &title)> Warn;
};
TPrompt MessageBoxes(QWidget *parent);

// "Ничего не выбрано", for a command that needs a row when none is focused.
void NothingChosen(const TPrompt &prompt);
// Asks question + name + "\"?" under title (the questions before a deletion).
bool ConfirmDeletion(const TPrompt &prompt, const QString &question, const QString &name, const QString &title);

// A name as column of table can keep it: none, after a notice, when it is
// blank; cut to the column's size, after a notice, when longer.
std::optional<QString> FitName(TCounterDB &db, const QString &table, const QString &column, const QString &name,
                               const TPrompt &prompt);
