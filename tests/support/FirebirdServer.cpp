#include "support/FirebirdServer.h"

#include "support/TestWait.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

const QString kServer = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
const QString kPassword = QStringLiteral("workstations");
// The server's own files (plugins, character sets, messages) in Debian's layout.
const QString kRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");

quint16 FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool Write(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

TFirebirdServer::TFirebirdServer()
{
    if (!QFile::exists(kServer) || !QFile::exists(kIsql))
        FFailure = QStringLiteral("firebird3.0-server (%1) or isql-fb is not installed").arg(kServer);
    else if (Prepare())
        Start();
}

TFirebirdServer::~TFirebirdServer()
{
    if (FServer.state() == QProcess::NotRunning)
        return;
    FServer.terminate();
    if (!FServer.waitForFinished(30000)) {
        FServer.kill();
        FServer.waitForFinished();
    }
}

// The configuration names the port and the security database; the rest of
// the server's root folder is Debian's.
bool TFirebirdServer::Prepare()
{
    for (const char *name : {"UDF", "intl", "lib", "plugins", "firebird.msg", "plugins.conf", "fbtrace.conf"})
        QFile::link(QDir(kRoot).filePath(QLatin1String(name)), Path(QLatin1String(name)));
    QDir().mkpath(Path("lock"));
    FPort = FreePort();
    const QString security = Path("security3.fdb");
    if (!Write(Path("firebird.conf"), QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                                     "SecurityDatabase = %2\nServerMode = Super\n")
                                          .arg(FPort)
                                          .arg(security))) {
        FFailure = QStringLiteral("cannot write the configuration in ") + FDir.path();
        return false;
    }
    // The security database and its SYSDBA, made by the embedded engine
    // under this configuration.
    QProcess isql;
    isql.setProcessEnvironment(Environment());
    isql.start(kIsql, {"-q", "-user", "SYSDBA"});
    isql.write(QStringLiteral("create database '%1'; create user SYSDBA password '%2'; commit;")
                   .arg(security, kPassword)
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || !QFile::exists(security)) {
        FFailure = QStringLiteral("cannot make the security database: ") + QString::fromUtf8(isql.readAll());
        return false;
    }
    return true;
}

QProcessEnvironment TFirebirdServer::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), FDir.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), Path("lock"));
    return env;
}

bool TFirebirdServer::Start()
{
    FServer.setProcessEnvironment(Environment());
    FServer.setProcessChannelMode(QProcess::MergedChannels);
    FServer.start(kServer, {});
    const bool listens = FServer.waitForStarted() && WaitFor([&] {
        if (FServer.state() == QProcess::NotRunning)
            return true;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, FPort);
        return probe.waitForConnected(200);
    }, 30000) && FServer.state() == QProcess::Running;
    if (!listens)
        FFailure = QStringLiteral("the server did not listen on port %1: %2")
                       .arg(FPort)
                       .arg(QString::fromUtf8(FServer.readAll()));
    return listens;
}

TDatabaseLogin TFirebirdServer::Login(const QString &name) const
{
    TDatabaseLogin login;
    login.Location = QStringLiteral("127.0.0.1/%1:%2").arg(FPort).arg(Path(name));
    login.Password = kPassword;
    return login;
}
