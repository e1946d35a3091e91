#include "support/FtpServerProcess.h"

#include <signal.h>

TFtpServerProcess::TFtpServerProcess(const QString &root, const QStringList &users, const QStringList &options)
{
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral(NIVAR_SOURCE_DIR "/tests/support/ftp_server.py"), root} + users + options);
    // The server names its port once it listens.
    while (FProcess.waitForReadyRead(10000)) {
        const QByteArray line = FProcess.readLine().trimmed();
        if (line.startsWith("listening on ")) {
            FPort = std::uint16_t(line.mid(13).toUInt());
            return;
        }
    }
}

TFtpServerProcess::~TFtpServerProcess()
{
    if (FProcess.processId() > 0)
        ::kill(pid_t(FProcess.processId()), SIGTERM);
    if (!FProcess.waitForFinished(5000))
        FProcess.kill();
    FProcess.waitForFinished(5000);
}
