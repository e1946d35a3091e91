#pragma once

#include "storage/DatabaseLogin.h"

#include <QDateTime>
#include <QString>

// A database on a server split into the server ("host", "host/3050") and
// the path of the file on it.
struct TServerLocation {
    QString Server;
    QString Path;
};
TServerLocation SplitServerLocation(const QString &location);

// The path of the database file as its engine sees it: the path itself for
// a database of this computer, the path on the server otherwise.
QString EnginePath(const TDatabaseLogin &login);

// Makes a consistent copy of the database of login with gbak of the engine
// that holds it: the embedded one of this process (which shares the file
// with this process's own connection) or the server's, which writes target
// on the server. target is a path as that engine sees it; an existing file
// is replaced. Throws EDatabaseError with the engine's message.
void BackupDatabase(const TDatabaseLogin &login, const QString &target);

// "HMETER.HDB.2024-03-31_153012.fbk" beside the database, as its engine
// sees it.
QString DatedBackupPath(const TDatabaseLogin &login, const QDateTime &now);
