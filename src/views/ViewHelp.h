#pragma once

#include <QIcon>
#include <QString>

#include <functional>

// The program's help: HTML pages in the "help" folder beside the executable,
// one folder per interface language ("help/ru", "help/en"), opened in the
// desktop's browser. F1 in a window opens the page about that window.

// Opens a page ("settings.html", "meter-view.html#columns").
void OpenHelp(const QString &page);

// The file of a page (its anchor left off) in the current language, or in
// Russian when the language has no such page; empty when neither exists.
QString HelpFile(const QString &page);

// Replaces how a page is opened (tests open nothing); answers the way before.
using THelpOpener = std::function<void(const QString &page)>;
THelpOpener SetHelpOpener(THelpOpener open);

// The picture of the help commands: a white question mark on blue.
QIcon HelpIcon();
