#pragma once

#include <QString>

class TCounterDB;

// The newest schema version.
inline const QString kSchemaVersion = QStringLiteral("027");

// Brings the database from its INFO.VER up to "027", one step after the
// other, each step ending by writing its version; then trims the device
// captures of one meter. Progress goes to the log. A failing statement
// throws EDatabaseError and leaves INFO.VER at the last finished step; the
// next start runs that step again, and it completes, because every step can
// be repeated: what it creates is skipped when it already exists.
// A file without a version, or at a version this program does not know, is
// left untouched with a log line.
void RunSchemaUpgrade(TCounterDB &db);

// Whether RunSchemaUpgrade has a step to run on a file of this version.
bool UpgradeNeeded(const QString &version);

// The trimmed INFO.VER, empty when INFO has no row.
QString SchemaVersion(TCounterDB &db);
