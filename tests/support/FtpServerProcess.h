#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>

// A real FTP server (pyftpdlib, tests/support/ftp_server.py) on a free
// loopback port, serving root to the users given as "name:password:perms"
// (pyftpdlib's permission letters). Stopped by its process id when the
// object goes.
class TFtpServerProcess {
public:
    TFtpServerProcess(const QString &root, const QStringList &users, const QStringList &options = {});
    ~TFtpServerProcess();
    TFtpServerProcess(const TFtpServerProcess &) = delete;
    TFtpServerProcess &operator=(const TFtpServerProcess &) = delete;

    // 0 when the server did not come up.
    std::uint16_t Port() const { return FPort; }
    // "127.0.0.1:port", as the distribution list holds a server.
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }

private:
    QProcess FProcess;
    std::uint16_t FPort = 0;
};
