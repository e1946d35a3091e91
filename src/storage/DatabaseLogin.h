#pragma once

#include <QString>

#include <cstdint>

// Where the database is and how to log in.
struct TDatabaseLogin {
    // A path of the computer, or a database on a Firebird server:
    // "host:/path" or "host/port:/path" (also "inet://host:port//path").
    QString Location;
    QString User = QStringLiteral("SYSDBA");
    QString Password = QStringLiteral("bluehorse");
    // Set for the default database of the data folder, which the program
    // creates on its first start; a database named in the settings file
    // must exist.
    bool CreateWhenMissing = false;
    // Why the settings file's Location cannot be used; a connection is
    // refused with this text when it is set.
    QString Refusal;

    // A path without a host part is opened by the embedded engine.
    bool IsLocal() const;
};

// What the settings file of this computer says. Every entry has a default;
// sections and keys are read without regard to case.
//
//   [Database]
//   Location=HMETER.HDB        ; a path (relative to the data folder), or a
//                              ; Firebird server: host:/path, host/port:/path
//   User=SYSDBA
//   Password=...
//   [Log]
//   Folder=log                 ; where a program without a display writes
//                              ; its log files (relative as Location)
//   [Collector]
//   Enabled=1                  ; 0: scheduled readings and the push server
//                              ; run on another workstation, not here
struct TProgramSettings {
    TDatabaseLogin Login;
    QString LogFolder;       // absolute
    bool Collector = true;
};

inline const QString kDatabaseFileName = QStringLiteral("HMETER.HDB");

// Reads the settings file of this computer (core/AppPaths.h); relative
// paths are taken in the data folder.
TProgramSettings LoadProgramSettings();
TProgramSettings LoadProgramSettings(const QString &settingsFile, const QString &dataDir);

// The login of LoadProgramSettings().
TDatabaseLogin LoadDatabaseLogin();

// The port of the report page ([Http] Port, 8000 when absent or not a
// port); written back only when it changes, so that an installation that
// keeps the default needs no file.
std::uint16_t LoadHttpPort(const QString &settingsFile);
void StoreHttpPort(const QString &settingsFile, std::uint16_t port);
