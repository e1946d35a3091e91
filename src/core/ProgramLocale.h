#pragma once

#include <QLocale>

// The program writes numbers and dates its own way whatever the system's
// locale says: a decimal comma, blanks between thousands, day.month.year and
// Russian month names. A collector started under C.UTF-8 shows and exports
// the same texts as a desktop set up for Russian.
QLocale ProgramLocale();

// Makes ProgramLocale the default of every QLocale the program creates.
void UseProgramLocale();

// The locale of the interface language: its month and day names in the
// calendars. Numbers and dates keep the program's formats.
QLocale InterfaceLocale();
