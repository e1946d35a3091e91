#pragma once

#include "storage/DatabaseLogin.h"

#include <QProcess>
#include <QTemporaryDir>

// Debian's Firebird 3 server (firebird3.0-server) run by a test: on a free
// port of the loopback, with a configuration, a security database and lock
// files of its own, so that it neither meets the machine's own server nor
// the embedded engine of the tests. Stopped by its process id.
class TFirebirdServer {
public:
    TFirebirdServer();
    ~TFirebirdServer();
    TFirebirdServer(const TFirebirdServer &) = delete;
    TFirebirdServer &operator=(const TFirebirdServer &) = delete;

    // Empty when the server runs; otherwise why it does not.
    const QString &Failure() const { return FFailure; }
    // The login of a database file name in the server's folder, as the
    // settings file names it: "127.0.0.1/port:/path".
    TDatabaseLogin Login(const QString &name) const;
    // The path of a file in the server's folder.
    QString Path(const QString &name) const { return FDir.filePath(name); }

private:
    bool Prepare();
    bool Start();
    QProcessEnvironment Environment() const;

    QTemporaryDir FDir;
    QProcess FServer;
    quint16 FPort = 0;
    QString FFailure;
};
