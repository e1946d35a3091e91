#include "core/LineSettings.h"
#include "services/ModemTerminal.h"

#include "SimProcess.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <QSerialPort>

#include <gtest/gtest.h>

namespace {

// A terminal on the simulator's modem, and what it showed.
class ModemTerminalTest : public ::testing::Test {
protected:
    void Start(const QStringList &options = {})
    {
        FSim = std::make_unique<TSimProcess>(QStringList{"--modem", "5551234"} + options);
        ASSERT_TRUE(FSim->Running());
        FTerminal.OnText = [this](const QString &text) { FShown += text; };
        FTerminal.SetModem(FSim->Line(), br9600);
    }
    // The commands the modem received, in order.
    QStringList Received() const
    {
        QStringList commands;
        for (const QString &line : FSim->Log())
            if (const qsizetype at = line.indexOf(QStringLiteral("AT command ")); at >= 0)
                commands << line.mid(at + 11).trimmed();
        return commands;
    }
    TTestLog FLog;
    std::unique_ptr<TSimProcess> FSim;
    TModemTerminal FTerminal;
    QString FShown;
};

// Each command goes once the previous answer is complete: the four of the
// sequence pass without the silence ever running out.
TEST_F(ModemTerminalTest, ASequenceGoesOnAsEachAnswerCompletes)
{
    Start();
    ASSERT_TRUE(FTerminal.Send(GetConfigCommands()));
    ASSERT_TRUE(WaitFor([&] { return FShown.contains(QStringLiteral("ATS0?\r\r\n000\r\n")); }));
    EXPECT_EQ(Received(), (QStringList{"AT", "ATZ", "ATI3", "ATS0?"}));
    EXPECT_TRUE(FShown.startsWith(QStringLiteral("\r\n..\r\nAT\r\nAT\r\r\nOK\r\n")));
    EXPECT_TRUE(FShown.contains(QStringLiteral("NIVAR-SIM HAYES MODEM")));
    EXPECT_FALSE(FShown.contains(QStringLiteral("не ответил")));
    EXPECT_TRUE(FTerminal.IsOpen());

    FShown.clear();
    ASSERT_TRUE(FTerminal.Send(UserConfigCommands(false, 3, 19200)));
    ASSERT_TRUE(WaitFor([&] { return FShown.contains(QStringLiteral("AT+IPR=19200\r\r\nOK\r\n")); }));
    EXPECT_EQ(Received().mid(4), (QStringList{"AT", "ATZ", "ATE1", "ATM0", "AT&D0", "ATS0=3", "AT*I0", "ATN1",
                                              "AT&W", "AT+IPR=19200"}));
}

// What the user types goes to the port as typed, even what would be a
// second command; a character beyond one byte goes as "?".
TEST_F(ModemTerminalTest, ATypedCommandGoesAsTyped)
{
    Start();
    ASSERT_TRUE(FTerminal.Send({QStringLiteral("ATS7=30\r\nATS8=2")}));
    ASSERT_TRUE(WaitFor([&] { return Received().size() == 2; }));
    EXPECT_EQ(Received(), (QStringList{"ATS7=30", "ATS8=2"}));
    ASSERT_TRUE(FTerminal.Send({QStringLiteral("ATЖ")}));
    ASSERT_TRUE(WaitFor([&] { return Received().size() == 3; }));
    EXPECT_EQ(Received().last(), QStringLiteral("AT?"));
}

// A modem that never answers: after five seconds of silence the terminal
// says so, and with nothing left to send it closes the port.
TEST_F(ModemTerminalTest, AModemThatDoesNotAnswerTimesOut)
{
    Start({"--modem-fault", "silent"});
    ASSERT_TRUE(FTerminal.Send({QStringLiteral("AT")}));
    EXPECT_TRUE(FTerminal.IsOpen());
    ASSERT_TRUE(WaitFor([&] { return !FTerminal.IsOpen(); }, 3 * TModemTerminal::kSilenceMs));
    EXPECT_TRUE(FShown.contains(QStringLiteral("Модем не ответил на команду AT")));
    EXPECT_TRUE(FLog.Rows().contains(QStringLiteral("Модем не ответил на команду AT")));
}

// A port that is not there, or that another program holds, is refused with
// a message and nothing is sent; no modem at all sends nothing either.
TEST_F(ModemTerminalTest, APortThatDoesNotOpenIsRefused)
{
    Start();
    QSerialPort holder(FSim->Line());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    for (const QString &port : {QStringLiteral("/dev/nivar-no-such-port"), FSim->Line()}) {
        SCOPED_TRACE(port.toStdString());
        FShown.clear();
        FTerminal.SetModem(port, br9600);
        EXPECT_FALSE(FTerminal.Send({QStringLiteral("AT")}));
        EXPECT_FALSE(FTerminal.IsOpen());
        EXPECT_TRUE(FShown.contains(QStringLiteral("Порт модема не открывается: ") + port)) << FShown.toStdString();
    }
    EXPECT_TRUE(Received().isEmpty());
    FTerminal.SetModem(QString(), br9600);
    EXPECT_FALSE(FTerminal.Send({QStringLiteral("AT")}));
}

} // namespace
