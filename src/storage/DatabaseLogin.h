#pragma once

#include <QString>

#include <cstdint>

// Where the database is and how to log in. Read from the settings file
// beside the executable; every entry has a default.
//
//   [Database]
//   Location=HMETER.HDB        ; a path (relative to the executable's folder)
//                              ; or host:/path on a Firebird server
//   User=SYSDBA
//   Password=...
//   [Log]
//   Folder=log                 ; where a program without a display writes
//                              ; its log files (relative as Location)
struct TDatabaseLogin {
    QString Location;
    QString User = QStringLiteral("SYSDBA");
    QString Password = QStringLiteral("bluehorse");

    // A path without a host part is opened by the embedded engine.
    bool IsLocal() const;
};

inline const QString kDatabaseFileName = QStringLiteral("HMETER.HDB");
inline const QString kSettingsFileName = QStringLiteral("nivar-uchet.ini");

// Reads the settings file (by default the one beside the executable).
TDatabaseLogin LoadDatabaseLogin();
TDatabaseLogin LoadDatabaseLogin(const QString &settingsFile);

// The folder of the log files, an absolute path, from the same file.
QString LoadLogFolder();
QString LoadLogFolder(const QString &settingsFile);

// The port of the report page, from the same file ([Http] Port, 8000 when
// absent); written back only when it changes, so that an installation that
// keeps the default needs no file.
std::uint16_t LoadHttpPort(const QString &settingsFile);
void StoreHttpPort(const QString &settingsFile, std::uint16_t port);
