#pragma once

#include "storage/DatabaseLogin.h"

class TCounterDB;

// The schema version a new database file starts at; the upgrade takes it on.
inline const QString kBaseSchemaVersion = QStringLiteral("009");

// Creates a new database file at login.Location with every base table of
// schema version "009" (generators, triggers, indexes) and the single rows of
// INFO, OPT and GLT2INFO, plus the default report and chart line rows.
// Throws EDatabaseError when the file exists or cannot be created.
void CreateDatabaseFile(const TDatabaseLogin &login);

// The statements of CreateDatabaseFile after the file itself exists.
void CreateBaseSchema(TCounterDB &db);
