#pragma once

#include "storage/DatabaseLogin.h"
#include "storage/InterbaseDB.h"

#include <memory>

// Opens the program's database at start-up and brings it to the newest
// schema version.
//
// The default database of the data folder is created when it is missing.
// Before the first upgrade step the file is copied beside itself, named with
// its old version ("HMETER.HDB.009.bak"; on a server a gbak backup
// "HMETER.HDB.009.fbk" beside the file on the server): an interrupted
// schema change can leave a file that no later start opens. The copy of a
// file of this computer is removed once the upgraded file has been reopened;
// a copy found at start tells of an upgrade that never completed. When the
// upgrade fails the log says how to restore the copy.
//
// Throws EDatabaseError (the restoring advice when an upgrade failed).
std::unique_ptr<TInterbaseDB> OpenDatabase(const TDatabaseLogin &login);
