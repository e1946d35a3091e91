#pragma once

#include "storage/DatabaseLogin.h"
#include "storage/FbApi.h"

// Attaches to the database of login, or creates it (dialect 3, default
// character set UNICODE_FSS, forced writes). The connection character set is
// UNICODE_FSS; a local path is opened by the embedded engine.
fb::Ref<Firebird::IAttachment> AttachDatabase(const TDatabaseLogin &login);
fb::Ref<Firebird::IAttachment> CreateDatabase(const TDatabaseLogin &login);
