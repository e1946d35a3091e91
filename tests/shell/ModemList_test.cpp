#include "core/LineSettings.h"
#include "core/Settings.h"
#include "services/ModemTerminal.h"
#include "shell/ModemList.h"
#include "storage/CounterDB.h"

#include "SimProcess.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ModemListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDialog.FPrompt.Confirm = [this](const QString &text, const QString &title) {
            FAsked << text << title;
            return true;
        };
        FDialog.FPrompt.Inform = [this](const QString &text, const QString &) { FTold << text; };
        FDialog.FPrompt.Warn = FDialog.FPrompt.Inform;
    }
    QString Value(const char *query) { return FFile.Value(QLatin1String(query)); }
    // Chooses a port as typed into the port box.
    void TypePort(const QString &port)
    {
        FDialog.cbName->setEditText(port);
        emit FDialog.cbName->lineEdit()->editingFinished();
    }

    TTestLog FLog;
    TTestDatabase FFile;
    TcModem FDialog{FFile.Db()};
    QStringList FAsked, FTold;
};

TEST_F(ModemListTest, ModemsAreAddedNamedConfiguredAndDeleted)
{
    FDialog.LoadList();
    EXPECT_EQ(FDialog.windowTitle(), QStringLiteral("Список модемов"));
    EXPECT_EQ(FDialog.cbBaud->count(), 15) << "ordinals 1 to 15";
    FDialog.AddModem();
    const TGLT2Opt defaults = Glt2Opt();
    EXPECT_EQ(Value("SELECT NAME || '|' || BOUDRATE || '|' || COMPORT || '|' || PULSE FROM MODEMS;"),
              QStringLiteral("Модем mc35i|%1|%2|0").arg(int(defaults.BoudRate)).arg(defaults.COMPort));
    EXPECT_EQ(FDialog.cbName->currentText(), defaults.COMPort);

    FDialog.List->currentItem()->setText(0, QStringLiteral("GSM 'север'"));
    TypePort(QStringLiteral("ttyS0'; --"));
    FDialog.cbBaud->setCurrentIndex(FDialog.cbBaud->findText(QStringLiteral("19200")));
    emit FDialog.cbBaud->activated(FDialog.cbBaud->currentIndex());
    FDialog.cbPulse->click();
    EXPECT_EQ(Value("SELECT NAME || '|' || BOUDRATE || '|' || COMPORT || '|' || PULSE FROM MODEMS;"),
              QStringLiteral("GSM 'север'|%1|ttyS0'; --|1").arg(int(br19200)));
    FDialog.cbPulse->click();
    EXPECT_EQ(Value("SELECT PULSE FROM MODEMS;"), QStringLiteral("0"));
    TypePort(QStringLiteral("/dev/ttyUSB12345"));
    EXPECT_EQ(Value("SELECT COMPORT FROM MODEMS;"), QStringLiteral("/dev/ttyUSB1")) << "at most 12 characters";

    // Reloaded, a modem shows what was stored.
    FDialog.LoadList();
    EXPECT_EQ(FDialog.List->currentItem()->text(0), QStringLiteral("GSM 'север'"));
    EXPECT_EQ(FDialog.cbBaud->currentText(), QStringLiteral("19200"));
    EXPECT_FALSE(FDialog.cbPulse->isChecked());

    FFile.Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NAME, LINETYPE, LINEID) VALUES (1, 'm', 2, "
                             "(SELECT MAX(ID) FROM MODEMS));");
    FDialog.DelModem();
    EXPECT_EQ(FAsked, (QStringList{"Удалить модем \"GSM 'север'\"?", "Удаление модема"}));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MODEMS;"), QStringLiteral("0"));
    EXPECT_NE(Value("SELECT LINEID FROM COUNTER;"), QStringLiteral("0")) << "meters keep their modem's ID";
    EXPECT_EQ(FDialog.List->topLevelItemCount(), 0);
    FDialog.DelModem();
    EXPECT_EQ(FTold, QStringList{"Ничего не выбрано"});
}

// The terminal talks to the focused modem on its port: typed commands and
// the three sequences, each answer shown as it comes.
TEST_F(ModemListTest, TheTerminalTalksToTheFocusedModem)
{
    TSimProcess sim({"--modem", "5551234"});
    ASSERT_TRUE(sim.Running());
    FDialog.LoadList();
    FDialog.AddModem();
    TypePort(sim.Line());
    FDialog.eCommand->setText(QStringLiteral("ATI3"));
    FDialog.bSend->click();
    ASSERT_TRUE(WaitFor([&] { return FDialog.Memo->toPlainText().contains(QStringLiteral("OK")); }));
    EXPECT_TRUE(FDialog.Memo->toPlainText().startsWith(QStringLiteral("\n..\nATI3\nATI3\nNIVAR-SIM HAYES MODEM")));
    EXPECT_TRUE(FDialog.Memo->toPlainText().contains(QStringLiteral("NIVAR-SIM HAYES MODEM")));

    FDialog.cbSpeaker->setChecked(true);
    FDialog.eAnswerAfter->setText(QStringLiteral("2"));
    FDialog.bUserConf->click();
    // The answer to the last command is in before the next button is pressed.
    const QString rate = QString::number(BaudRateValue(Glt2Opt().BoudRate));
    ASSERT_TRUE(WaitFor([&] { return FDialog.Memo->toPlainText().endsWith(QStringLiteral("AT+IPR=%1\nOK\n").arg(rate)); }));
    EXPECT_EQ(sim.Received(QStringLiteral("AT command ATM1")), 1);
    EXPECT_EQ(sim.Received(QStringLiteral("AT command ATS0=2")), 1);
    EXPECT_EQ(sim.Received(QStringLiteral("AT command AT+IPR=") + rate), 1);

    // What is no number of rings sends nothing.
    FDialog.eAnswerAfter->setText(QStringLiteral("1\r\nATD5551234"));
    FDialog.bUserConf->click();
    EXPECT_EQ(FTold, QStringList{"Число звонков задано неверно."});
    FDialog.bDefConf->click();
    ASSERT_TRUE(WaitFor([&] { return sim.Received(QStringLiteral("AT command AT&W")) == 2; }));
    EXPECT_EQ(sim.Received(QStringLiteral("AT command ATD")), 0);
}

} // namespace
