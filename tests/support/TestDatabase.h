#pragma once

#include "storage/DatabaseLogin.h"
#include "storage/InterbaseDB.h"
#include "storage/SchemaUpgrade.h"

#include <QTemporaryDir>

#include <memory>

// A real embedded Firebird file of its own for one test, copied from a
// template that each test program creates once per schema version.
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
