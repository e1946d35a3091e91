#pragma once

#include <QString>

// The program keeps its runtime folders (language, rep, reports, htdocs) and
// its database beside the executable.
QString AppDir();

// AppDir() joined with a relative name.
QString AppFile(const QString &name);

// The folder of report templates ("rep" beside the executable), with a
// trailing slash.
QString GetRepDir();

// The synchronisation file of the FTP distribution (reports/synhro.txt).
QString GetSynhroFile();
