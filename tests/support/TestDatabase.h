#pragma once

#include "storage/DatabaseLogin.h"
#include "storage/InterbaseDB.h"
#include "storage/SchemaUpgrade.h"

#include <QTemporaryDir>

#include <memory>

// The template database of a schema version ("009", before the upgrade, or
// the newest) in folder, made unless it is there already; its path.
QString MakeTemplateDatabase(const QString &folder, const QString &version);

// INFO.VER of the database file at path, opened for the call.
QString FileSchemaVersion(const QString &path);

// A real embedded Firebird file of its own for one test, copied from a
// template made once per schema version: for the whole test run before its
// first case, or by the test program itself when it runs alone.
class TTestDatabase {
public:
    // version: "009" (before the upgrade) or the newest.
    explicit TTestDatabase(const QString &version = kSchemaVersion);
    ~TTestDatabase();

    const TDatabaseLogin &Login() const { return FLogin; }
    const QString &Path() const { return FLogin.Location; }
    QString Dir() const { return FDir.path(); }

    // The database object on this file, opened on first use.
    TInterbaseDB &Db();
    // Detaches, so that another process may open the file.
    void Close();

    // Single value of a one-row select (first column, as text).
    QString Value(const QString &query);

private:
    QTemporaryDir FDir;
    TDatabaseLogin FLogin;
    std::unique_ptr<TInterbaseDB> FDb;
};
