#include "SimProcess.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

TEST(MeterSim, ExplainsItselfAndRefusesWhatItDoesNotKnow)
{
    QProcess help;
    help.start(TSimProcess::Program(), {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    EXPECT_EQ(help.exitCode(), 0);
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    for (const char *topic : {"--fault", "--baud", "--model", "type F", "holding register 1", "nvq+dump", "--collector-fault"})
        EXPECT_TRUE(text.contains(QLatin1String(topic))) << topic;

    for (const QStringList &arguments :
         {QStringList{"--fault", "sometimes"}, QStringList{"--collector-fault", "broken"},
          QStringList{"--collector-fault", "err:2"}, QStringList{"--collector-meters", "glt2v3:1"},
          QStringList{"--collector-meters", "glt2:123456789"}}) {
        QProcess wrong;
        wrong.start(TSimProcess::Program(), arguments);
        ASSERT_TRUE(wrong.waitForFinished(10000));
        EXPECT_EQ(wrong.exitCode(), 2) << arguments.join(u' ').toStdString();
    }
}

TEST(MeterSim, AnswersOverTcpToo)
{
    QTcpServer probe;   // a port nobody uses
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    TSimProcess sim({"--tcp", QString::number(port)});
    ASSERT_EQ(sim.Line(), QStringLiteral("tcp port %1").arg(port));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(socket.waitForConnected(10000));
    socket.write(QByteArray::fromHex("1040014116"));   // link reset
    ASSERT_TRUE(socket.waitForReadyRead(10000));
    EXPECT_EQ(socket.readAll(), QByteArray::fromHex("E5"));
}

} // namespace
