#pragma once

#include <QString>

// The program keeps its runtime folders (language, rep, help, htdocs) beside
// the executable.
QString AppDir();

// AppDir() joined with a relative name.
QString AppFile(const QString &name);

// Whether this is the program installed by the package, whose folder is
// read-only and shared by every user of the computer.
bool InstalledProgram();

// Where the program keeps what it writes (the database, the log files,
// exported reports): beside the executable for a program run from its build
// folder; the user's data folder (~/.local/share/nivar-uchet, or
// $XDG_DATA_HOME/nivar-uchet) for the installed program.
QString DataDir();

// The settings file of this computer: beside the executable for a program
// run from its build folder; ~/.config/nivar-uchet/nivar-uchet.ini (or under
// $XDG_CONFIG_HOME) for the installed program.
QString SettingsFilePath();

// The folder of report templates ("rep" beside the executable), with a
// trailing slash.
QString GetRepDir();

// The synchronisation file of the FTP distribution (reports/synhro.txt in
// the data folder).
QString GetSynhroFile();
